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

int registerIntlCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(
        db, ParadoxVirtualTableData::IntlCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace qel::data
