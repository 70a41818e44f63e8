// ParadoxVirtualTableCollation: SQL's language order, the engine's collation.
#include "platform/data/ParadoxVirtualTableCollation.h"

#include "platform/data/ParadoxVirtualTableData.h"
#include "platform/paradox/collate/Collation.h"

#include <sqlite3.h>

namespace qel::data {

namespace {

constexpr paradox::TextCollation SqlLanguageOrder { .languageOrder = true, .caseInsensitive = false };

int collate(void*, int na, const void* a, int nb, const void* b)
{
    return compareIntl(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                       std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

} // namespace

int compareIntl(std::string_view a, std::string_view b)
{
    return paradox::compareText(a, b, SqlLanguageOrder);
}

std::uint64_t intlPrefix(std::string_view text)
{
    // The base letters decide first, and only then accents and case: a prefix of base letters
    // orders as compareIntl does wherever two prefixes differ.
    return paradox::baseLetterPrefix(text);
}

std::uint64_t bytePrefix(std::string_view text)
{
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        key = (key << 8) | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0U);
    }
    return key;
}

int registerIntlCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(
        db, ParadoxVirtualTableData::IntlCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace qel::data
