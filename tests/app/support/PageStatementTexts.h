// PageStatementTexts: the statements the main window's pages run, written out as the tests
// expect them, for the perfume or firm whose ID is given.
// Usage: EXPECT_EQ(f->qryBrand->SQL().Text(), brandStatementFor("1"));
#pragma once

#include <string>

namespace qel::app::testing {

inline std::string brandStatementFor(const std::string& perfumeId)
{
    return "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 "
           "where m1.ID = m2.SupplierID and m2.SupplierType = 'B' and m2.MaterialID = "
        + perfumeId;
}

inline std::string salesStatementFor(const std::string& perfumeId)
{
    return "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 "
           "where m1.ID = m2.SupplierID and m2.SupplierType = 'S' and m2.MaterialID = "
        + perfumeId;
}

inline std::string supplierPerfumesStatementFor(const std::string& supplierId)
{
    return "Select m1.Name,m2.SupplierType AS Brand_Sales,m1.ID,m1.Type,m1.Odour from Material m1, MatSupp m2 "
           "where m1.ID = m2.MaterialID and m2.SupplierID = "
        + supplierId + " order by m2.SupplierType, m1.Name";
}

} // namespace qel::app::testing
