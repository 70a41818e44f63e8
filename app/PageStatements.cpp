// PageStatements: quick filter text and the firm and perfume statements of the two pages.
#include "app/PageStatements.h"

#include "app/StatementText.h"

namespace qel::app {

namespace {

// The key goes into the statement without quotes, so the integer test is what keeps it to a plain
// number. With 'B' and "17" the text ends in "m2.SupplierType = 'B' and m2.MaterialID = 17".
std::string firmsStatement(char supplierType, std::string_view perfumeId)
{
    if (!isIntegerText(perfumeId)) {
        return {};
    }
    std::string sql = "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 "
                      "where m1.ID = m2.SupplierID and m2.SupplierType = '";
    sql += supplierType;
    sql += "' and m2.MaterialID = ";
    sql += perfumeId;
    return sql;
}

} // namespace

std::string quickFilterText(std::string_view typed)
{
    const std::string_view text = trimmedControl(typed);
    if (text.empty()) {
        return {};
    }
    // Typing " L'Eau " gives Name = 'L''Eau*'. The star is added after the trim and the doubling,
    // inside the closing quote.
    return "Name = '" + doubledQuotes(text) + "*'";
}

std::string brandStatement(std::string_view perfumeId)
{
    return firmsStatement('B', perfumeId);
}

std::string salesStatement(std::string_view perfumeId)
{
    return firmsStatement('S', perfumeId);
}

std::string supplierPerfumesStatement(std::string_view supplierId)
{
    if (!isIntegerText(supplierId)) {
        return {};
    }
    // The column order matters to TableSupplierNameAfterScroll, which sets the grid's columns by
    // position: 0 wide, 1 centred, 2 to 4 at width zero.
    return "Select m1.Name,m2.SupplierType AS Brand_Sales,m1.ID,m1.Type,m1.Odour from Material m1, MatSupp m2 "
           "where m1.ID = m2.MaterialID and m2.SupplierID = "
        + std::string(supplierId) + " order by m2.SupplierType, m1.Name";
}

} // namespace qel::app
