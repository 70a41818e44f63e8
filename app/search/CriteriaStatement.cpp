// CriteriaStatement: building the WHERE clause of the criteria search.
#include "app/search/CriteriaStatement.h"

#include "app/StatementText.h"
#include "platform/paradox/AsciiCase.h"

namespace qel::app {

std::string criteriaStatement(const SearchCriteria& criteria)
{
    std::string conditions;
    auto add = [&conditions](const char* column, const std::string& converted) {
        conditions += conditions.empty() ? "WHERE " : " AND ";
        conditions += column;
        conditions += " LIKE '%" + doubledQuotes(converted) + "%'";
    };
    if (!criteria.Perfume.empty()) {
        add("Name", paradox::upperAscii(criteria.Perfume));
    }
    if (!criteria.Type.empty()) {
        add("Type", paradox::lowerAscii(criteria.Type));
    }
    if (!criteria.Odour.empty()) {
        add("Odour", paradox::lowerAscii(criteria.Odour));
    }
    if (!criteria.Composition.empty()) {
        add("Composition", paradox::lowerAscii(criteria.Composition));
    }
    if (conditions.empty()) {
        return AllRecordsStatement;
    }
    return "SELECT * FROM Material " + conditions + " ORDER BY Name";
}

} // namespace qel::app
