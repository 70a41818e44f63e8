// CriteriaStatement: building the WHERE clause of the criteria search.
#include "app/search/CriteriaStatement.h"

#include "app/StatementText.h"
#include "platform/data/FileNames.h"

namespace qel::app {

// Turns the search texts into the SQL statement for the perfume list. The criteria go through the
// add lambda in a fixed order, and conditions, empty until the first one is added, decides both
// the joining word and the fall-back to all records.
std::string criteriaStatement(const SearchCriteria& criteria)
{
    std::string conditions;
    // Perfume "d'or" with Type "Floral" gives WHERE Name LIKE '%D''OR%' AND Type LIKE '%floral%'.
    auto add = [&conditions](const char* column, const std::string& converted) {
        conditions += conditions.empty() ? "WHERE " : " AND ";
        conditions += column;
        conditions += " LIKE '%" + doubledQuotes(converted) + "%'";
    };
    if (!criteria.Perfume.empty()) {
        add("Name", data::upperAscii(criteria.Perfume));
    }
    if (!criteria.Type.empty()) {
        add("Type", data::lowerAscii(criteria.Type));
    }
    if (!criteria.Odour.empty()) {
        add("Odour", data::lowerAscii(criteria.Odour));
    }
    if (!criteria.Composition.empty()) {
        add("Composition", data::lowerAscii(criteria.Composition));
    }
    if (conditions.empty()) {
        return AllRecordsStatement;
    }
    return "SELECT * FROM Material " + conditions + " ORDER BY Name";
}

} // namespace qel::app
