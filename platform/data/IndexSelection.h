// IndexSelection: which of a table's indexes a table dataset runs on.
// A dataset names an index (IndexName, matched without regard to case), or names fields
// (IndexFieldNames, ";"-separated): then the first index whose field list equals those fields,
// else the first whose list begins with them, the primary index coming before the others. Naming
// neither selects the primary index (none for an unkeyed table: file order).
// Usage: auto pos = selectIndex(defs, "NameOrder", "", fieldIndex, "MATERIAL.DB");
#pragma once

#include "platform/paradox/index/IndexDefinition.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::data {

// Splits "a; b;c" into trimmed names; empty parts are dropped.
std::vector<std::string> splitFieldList(const std::string& list);

// Position in defs of the selected index, or nullopt for file order. fieldIndex maps a field
// name (without regard to case) to its table position or -1. Throws EDatabaseError naming the
// table and the index (or fields) when nothing fits or a field is unknown.
std::optional<std::size_t> selectIndex(const std::vector<paradox::IndexDefinition>& defs,
                                       const std::string& indexName,
                                       const std::string& indexFieldNames,
                                       const std::function<int(std::string_view)>& fieldIndex,
                                       const std::string& tableName);

} // namespace qel::data
