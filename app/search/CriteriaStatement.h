// CriteriaStatement: the perfume-list statement built from the search dialog's four criteria.
// Each non-empty criterion (taken as typed, blanks included) adds "<column> LIKE '%<text>%'":
// the name criterion in ASCII capitals, the others in ASCII small letters, single quotes
// doubled; the first condition opens WHERE, later ones are joined by AND. With no condition
// the statement is exactly AllRecordsStatement.
// Usage: std::string sql = criteriaStatement({"rose", "", "", ""});
#pragma once

#include <string>

namespace qel::app {

struct SearchCriteria
{
    std::string Perfume;
    std::string Type;
    std::string Odour;
    std::string Composition;
};

inline constexpr const char* AllRecordsStatement = "SELECT * FROM Material ORDER BY Name";

std::string criteriaStatement(const SearchCriteria& criteria);

} // namespace qel::app
