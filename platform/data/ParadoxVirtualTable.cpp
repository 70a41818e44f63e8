// ParadoxVirtualTable: the x-methods of the "paradox" module. The table and cursor structs put
// SQLite's base first; their C++ state lives behind one pointer so that they stay plain structs.
#include "platform/data/ParadoxVirtualTable.h"

#include "platform/data/EngineErrors.h"
#include "platform/data/ParadoxVirtualTableData.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qel::data {

namespace {

struct VtabState
{
    std::shared_ptr<ParadoxVirtualTableData> data;
};

struct PdxVtab
{
    sqlite3_vtab base; // SQLite's part; must come first
    VtabState* state; // owned; deleted in xDisconnect
};

struct CursorState
{
    std::shared_ptr<const paradox::ParadoxTable> table; // held while the cursor reads
    ParadoxVirtualTableData* data = nullptr;
    ParadoxVirtualTableData::Rows rows; // the rows the scan visits, in the order it visits them
    std::size_t pos = 0; // index into rows
    // The scan visits few of the table's rows: text columns not decoded yet are read cell by
    // cell (into scratch) rather than decoded whole.
    bool fewRows = false;
    std::string scratch;
};

struct PdxCursor
{
    sqlite3_vtab_cursor base; // SQLite's part; must come first
    CursorState* state; // owned; deleted in xClose
};

static_assert(std::is_standard_layout_v<PdxVtab>);
static_assert(std::is_standard_layout_v<PdxCursor>);

// The kind of the last failure an x-method reported on this thread (see takeModuleFailure).
thread_local std::optional<DbErrorKind> t_failure;

void noteFailure(const std::exception& e)
{
    t_failure = kindOf(e, DbErrorKind::Sql);
}

// Moves an error message into the table's zErrMsg, as SQLite expects.
int fail(sqlite3_vtab* vtab, const char* message)
{
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message);
    return SQLITE_ERROR;
}

// The same for a caught exception, whose kind the statement's caller gets.
int fail(sqlite3_vtab* vtab, const std::exception& e)
{
    noteFailure(e);
    return fail(vtab, e.what());
}

// Connects a virtual table: the table name is the name the statement gave it (argv[2]).
int xConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
{
    *out = nullptr;
    try {
        const auto* resolver = static_cast<const ParadoxTableResolver*>(aux);
        const std::string name = argc > 2 ? argv[2] : "";
        auto data = (*resolver)(name);
        const int rc = sqlite3_declare_vtab(db, data->schema().c_str());
        if (rc != SQLITE_OK) {
            *err = sqlite3_mprintf("cannot declare table %s: %s", name.c_str(), sqlite3_errmsg(db));
            return rc;
        }
        auto* vtab = static_cast<PdxVtab*>(sqlite3_malloc(sizeof(PdxVtab)));
        if (!vtab) {
            return SQLITE_NOMEM;
        }
        *vtab = PdxVtab {};
        vtab->state = new VtabState { std::move(data) };
        *out = &vtab->base;
        return SQLITE_OK;
    } catch (const std::exception& e) {
        noteFailure(e);
        *err = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
}

// Releases a virtual table; there is no storage to destroy, so xDestroy is the same.
int xDisconnect(sqlite3_vtab* base)
{
    auto* vtab = reinterpret_cast<PdxVtab*>(base);
    delete vtab->state;
    sqlite3_free(vtab);
    return SQLITE_OK;
}

// Plans a scan. idxStr names the columns the statement reads (SQLite's colUsed, in hex) and,
// for a full scan whose ORDER BY the module delivers, the terms after it (",<column>a" or
// ",<column>d" each).
//   idxNum 0:   full scan, in file order or in the order idxStr names; argv is empty.
//   idxNum k>0: equality search on column k-1, a whole-number column; argv[0] is the value.
// The equality constraint is not omitted: SQLite checks it again, so a value that is no whole
// number can fall back to a full scan without changing the answer. An ORDER BY of plain text and
// whole-number columns of this table (in their declared collation; SQLite offers no other) is
// consumed on a full scan without other conditions: the rows come from an order sorted once and kept, so SQLite's
// sorter neither copies nor sorts whole rows, and the cells it hands on still point into the column caches.
int xBestIndex(sqlite3_vtab* base, sqlite3_index_info* info)
{
    try {
        auto* vtab = reinterpret_cast<PdxVtab*>(base);
        const ParadoxVirtualTableData& data = *vtab->state->data;
        const double rows = static_cast<double>(data.rowCount()) + 1;
        int idxNum = 0;
        double cost = rows;
        sqlite3_int64 estimate = static_cast<sqlite3_int64>(rows);
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& c = info->aConstraint[i];
            if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0 || c.iColumn >= data.columnCount()
                || data.kind(c.iColumn) != ParadoxVirtualTableData::Kind::Integer) {
                continue;
            }
            idxNum = c.iColumn + 1;
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 0;
            cost = std::log2(rows) + 10;
            estimate = 10;
            break;
        }
        info->idxNum = idxNum;
        // With a condition SQLite checks itself (LIKE, a range) the rows that pass may be few,
        // and sorting them costs less than visiting every row out of file order.
        bool otherConditions = false;
        for (int i = 0; i < info->nConstraint; ++i) {
            otherConditions = otherConditions || info->aConstraint[i].usable;
        }
        std::string order;
        if (idxNum == 0 && !otherConditions && info->nOrderBy > 0) {
            for (int i = 0; i < info->nOrderBy; ++i) {
                const auto& term = info->aOrderBy[i];
                if (!data.canOrderBy(term.iColumn)) {
                    order.clear();
                    break;
                }
                order += "," + std::to_string(term.iColumn) + (term.desc ? "d" : "a");
            }
            info->orderByConsumed = order.empty() ? 0 : 1;
        }
        // The columns the statement reads, so that the scan can decode them all at once.
        info->idxStr = sqlite3_mprintf("%llx%s", static_cast<unsigned long long>(info->colUsed), order.c_str());
        info->needToFreeIdxStr = info->idxStr != nullptr;
        info->estimatedCost = cost;
        info->estimatedRows = estimate;
        return SQLITE_OK;
    } catch (const std::exception& e) {
        return fail(base, e);
    }
}

int xOpen(sqlite3_vtab* base, sqlite3_vtab_cursor** out)
{
    auto* cursor = static_cast<PdxCursor*>(sqlite3_malloc(sizeof(PdxCursor)));
    if (!cursor) {
        return SQLITE_NOMEM;
    }
    *cursor = PdxCursor {};
    try {
        cursor->state = new CursorState;
    } catch (const std::exception& e) {
        sqlite3_free(cursor);
        return fail(base, e);
    }
    *out = &cursor->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* base)
{
    auto* cursor = reinterpret_cast<PdxCursor*>(base);
    delete cursor->state;
    sqlite3_free(cursor);
    return SQLITE_OK;
}

// The whole number an equality value stands for, when it stands for one.
bool wholeNumber(sqlite3_value* v, std::int64_t& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (std::trunc(d) == d && std::abs(d) < 9.0e18) {
            out = static_cast<std::int64_t>(d);
            return true;
        }
        return false;
    }
    case SQLITE_TEXT: {
        const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        const auto [ptr, ec] = std::from_chars(s, s + n, out);
        return ec == std::errc() && ptr == s + n;
    }
    default:
        return false;
    }
}

// A scan that visits at most this share of a table's rows (1/n) reads text cell by cell.
constexpr std::size_t FewRowsShare = 8;

// Starts a scan as planned by xBestIndex and stands on its first row.
int xFilter(sqlite3_vtab_cursor* base, int idxNum, const char* idxStr, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<PdxCursor*>(base);
    try {
        CursorState& s = *cursor->state;
        auto* vtab = reinterpret_cast<PdxVtab*>(base->pVtab);
        s.data = vtab->state->data.get();
        s.table = s.data->lock();
        if (!s.table) {
            return fail(base->pVtab, ("Table " + s.data->name() + " is no longer open").c_str());
        }
        std::uint64_t columnsUsed = 0;
        std::vector<ParadoxVirtualTableData::OrderTerm> order;
        if (idxStr) {
            char* rest = nullptr;
            columnsUsed = std::strtoull(idxStr, &rest, 16);
            s.data->noteScanColumns(columnsUsed);
            while (rest && *rest == ',') {
                ParadoxVirtualTableData::OrderTerm term;
                term.column = static_cast<int>(std::strtol(rest + 1, &rest, 10));
                term.descending = *rest == 'd';
                ++rest;
                order.push_back(term);
            }
        }
        s.pos = 0;
        std::int64_t value = 0;
        if (idxNum > 0 && argc >= 1 && wholeNumber(argv[0], value)) {
            s.rows = s.data->rowsWithInteger(*s.table, idxNum - 1, value);
            s.fewRows = s.rows.size() <= s.data->rowCount() / FewRowsShare;
            if (!s.fewRows) {
                s.data->prepareTextColumns(*s.table, columnsUsed);
            }
            return SQLITE_OK;
        }
        s.fewRows = false;
        s.data->prepareTextColumns(*s.table, columnsUsed);
        s.rows = ParadoxVirtualTableData::Rows {};
        s.rows.count = s.data->rowCount();
        if (!order.empty()) {
            s.rows.listed = s.data->sortedRows(*s.table, order);
            s.rows.isListed = true;
        }
        return SQLITE_OK;
    } catch (const std::exception& e) {
        return fail(base->pVtab, e);
    }
}

// Rows a sorted scan asks to be fetched ahead of reading them.
constexpr std::size_t PrefetchDistance = 16;

int xNext(sqlite3_vtab_cursor* base)
{
    CursorState& s = *reinterpret_cast<PdxCursor*>(base)->state;
    ++s.pos;
    if (s.rows.isListed && s.pos + PrefetchDistance < s.rows.size()) {
        s.data->prefetchRow(s.rows[s.pos + PrefetchDistance]);
    }
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* base)
{
    const CursorState& s = *reinterpret_cast<PdxCursor*>(base)->state;
    return s.pos >= s.rows.size();
}

std::size_t currentRow(const CursorState& s)
{
    return s.rows[s.pos];
}

// Hands SQLite the value of one column at the current row.
int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column)
{
    try {
        CursorState& s = *reinterpret_cast<PdxCursor*>(base)->state;
        const std::size_t row = currentRow(s);
        const paradox::ParadoxTable& table = *s.table;
        switch (s.data->kind(column)) {
        case ParadoxVirtualTableData::Kind::Text: {
            std::string_view text;
            if (!(s.fewRows ? s.data->cellText(table, row, column, s.scratch, text)
                            : s.data->text(table, row, column, text))) {
                sqlite3_result_null(ctx);
            } else if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                sqlite3_result_error_toobig(ctx);
            } else {
                // The column cache outlives every statement that reads it, and the table's own
                // bytes the statement; text decoded into scratch is copied.
                const bool copy = s.fewRows && text.data() == s.scratch.data();
                sqlite3_result_text(
                    ctx, text.data(), static_cast<int>(text.size()), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
            }
            break;
        }
        case ParadoxVirtualTableData::Kind::Integer:
            if (s.data->isNull(table, row, column)) {
                sqlite3_result_null(ctx);
            } else {
                sqlite3_result_int64(ctx, s.data->integer(table, row, column));
            }
            break;
        case ParadoxVirtualTableData::Kind::Real:
            if (s.data->isNull(table, row, column)) {
                sqlite3_result_null(ctx);
            } else {
                sqlite3_result_double(ctx, s.data->real(table, row, column));
            }
            break;
        case ParadoxVirtualTableData::Kind::Blob: {
            if (s.data->isNull(table, row, column)) {
                sqlite3_result_null(ctx);
                break;
            }
            const auto bytes = s.data->blob(table, row, column);
            sqlite3_result_blob64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        }
        return SQLITE_OK;
    } catch (const std::exception& e) {
        noteFailure(e);
        sqlite3_result_error(ctx, e.what(), -1);
        return SQLITE_ERROR;
    }
}

int xRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(currentRow(*reinterpret_cast<PdxCursor*>(base)->state));
    return SQLITE_OK;
}

const sqlite3_module paradoxModule = {
    .iVersion = 0,
    .xCreate = xConnect, // no storage of its own: creating is connecting
    .xConnect = xConnect,
    .xBestIndex = xBestIndex,
    .xDisconnect = xDisconnect,
    .xDestroy = xDisconnect, // nothing to delete
    .xOpen = xOpen,
    .xClose = xClose,
    .xFilter = xFilter,
    .xNext = xNext,
    .xEof = xEof,
    .xColumn = xColumn,
    .xRowid = xRowid,
    .xUpdate = nullptr, // read-only
    .xBegin = nullptr,
    .xSync = nullptr,
    .xCommit = nullptr,
    .xRollback = nullptr,
    .xFindFunction = nullptr,
    .xRename = nullptr,
    .xSavepoint = nullptr,
    .xRelease = nullptr,
    .xRollbackTo = nullptr,
    .xShadowName = nullptr,
};

} // namespace

int registerParadoxModule(sqlite3* db, const ParadoxTableResolver* resolver)
{
    return sqlite3_create_module_v2(
        db, "paradox", &paradoxModule, const_cast<ParadoxTableResolver*>(resolver), nullptr);
}

std::optional<DbErrorKind> takeModuleFailure()
{
    return std::exchange(t_failure, std::nullopt);
}

} // namespace qel::data
