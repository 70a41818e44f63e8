// IndexSelection: the index selection rule of table datasets.
#include "platform/data/IndexSelection.h"

#include "platform/data/EDatabaseError.h"
#include "platform/paradox/AsciiCase.h"

#include <algorithm>

namespace qel::data {

namespace {

} // namespace

std::vector<std::string> splitFieldList(const std::string& list)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // When start equals the size, one more pass yields an empty part, which is dropped. The last
    // part then sets start to size + 1, which ends the loop, so an empty list gives no names.
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string part = list.substr(start, end - start);
        const auto b = part.find_first_not_of(" \t");
        if (b != std::string::npos) {
            part = part.substr(b, part.find_last_not_of(" \t") - b + 1);
            out.push_back(part);
        }
        start = end + 1;
    }
    return out;
}

std::optional<std::size_t> selectIndex(const std::vector<paradox::IndexDefinition>& defs,
                                       const std::string& indexName,
                                       const std::string& indexFieldNames,
                                       const std::function<int(std::string_view)>& fieldIndex,
                                       const std::string& tableName)
{
    // Primary first, then the others in the order the catalogue lists them.
    std::vector<std::size_t> order;
    // Two passes keep the catalogue order within each group: with the primary at position 1 of
    // three, order is 1, 0, 2. The entries stay positions in defs, so they can be returned as they
    // are.
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].kind == paradox::IndexDefinition::Primary) {
            order.push_back(i);
        }
    }
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].kind != paradox::IndexDefinition::Primary) {
            order.push_back(i);
        }
    }

    // A given index name decides alone: indexFieldNames is then not even parsed.
    if (!indexName.empty()) {
        for (std::size_t i : order) {
            if (paradox::equalsNoCase(defs[i].name, indexName)) {
                return i;
            }
        }
        throw EDatabaseError(DbErrorKind::UnknownIndex, tableName + ": Index '" + indexName + "' not found");
    }

    // A list of only blanks and semicolons, such as " ; ", also counts as naming no fields.
    const auto names = splitFieldList(indexFieldNames);
    if (names.empty()) {
        for (std::size_t i : order) {
            if (defs[i].kind == paradox::IndexDefinition::Primary) {
                return i;
            }
        }
        return std::nullopt;
    }
    std::vector<int> wanted;
    for (const auto& n : names) {
        const int pos = fieldIndex(n);
        if (pos < 0) {
            throw EDatabaseError(DbErrorKind::UnknownField, tableName + ": Field '" + n + "' not found");
        }
        wanted.push_back(pos);
    }
    // Exact matches need their own full pass: for wanted {0}, a primary on {0, 1} would otherwise
    // win over a later index on {0} alone.
    for (std::size_t i : order) {
        if (defs[i].fields == wanted) {
            return i;
        }
    }
    for (std::size_t i : order) {
        const auto& f = defs[i].fields;
        // The size test must come first, because std::equal reads wanted.size() elements from f.
        // Order counts: {2, 0} fits {2, 0, 5} but not {0, 2}.
        if (f.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), f.begin())) {
            return i;
        }
    }
    throw EDatabaseError(DbErrorKind::UnknownIndex, tableName + ": No index for fields '" + indexFieldNames + "'");
}

} // namespace qel::data
