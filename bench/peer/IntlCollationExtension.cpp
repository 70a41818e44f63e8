// IntlCollationExtension: a SQLite extension that gives the sqlite3 command-line tool our
// language text order as the collation "paradox_intl", so that the benchmarks' peer sorts by
// the same rule as our engine.
// Usage (sqlite3): .load /path/to/libqel_intl_collation.so
#include "platform/data/ParadoxVirtualTableCollation.h"

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

namespace {

int collate(void*, int na, const void* a, int nb, const void* b)
{
    return qel::data::compareIntl(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                                  std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

} // namespace

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation_v2(db, "paradox_intl", SQLITE_UTF8, nullptr, collate, nullptr);
}
