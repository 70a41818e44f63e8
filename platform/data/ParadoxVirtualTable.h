// ParadoxVirtualTable: the SQLite module "paradox", which shows one Paradox table, read through
// the engine, as a read-only virtual table.
// Usage SQL:
//   CREATE VIRTUAL TABLE temp."Material" USING paradox;
//   SELECT * FROM Material ORDER BY Name;
// Schema: one column per field, in the table's field order, named after the field; declared
// types name the Paradox type (CHAR(n), CLOB, SMALLINT, INTEGER, AUTOINC INTEGER, FLOAT,
// MONEY FLOAT, BCD FLOAT, DATE CHAR, TIME CHAR, TIMESTAMP CHAR, LOGICAL CHAR, BLOB, BYTES BLOB);
// text columns of tables in a language sort order carry COLLATE paradox_intl. Values: NULL for
// blank fields, INTEGER for whole-number fields, REAL for number, money and BCD, TEXT in UTF-8
// for alpha, memo, date, time, timestamp and logical fields, BLOB for binary fields.
// The table a virtual table shows is found by its name through the resolver given at
// registration.
#pragma once

#include "platform/data/EDatabaseError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace qel::data {

class ParadoxVirtualTableData;

// Finds the data of the table a CREATE VIRTUAL TABLE names; throws (any std::exception) when
// there is none. It must outlive the connection.
using ParadoxTableResolver = std::function<std::shared_ptr<ParadoxVirtualTableData>(const std::string& name)>;

// Registers the module "paradox" on db. Returns the SQLite result code.
int registerParadoxModule(sqlite3* db, const ParadoxTableResolver* resolver);

// The kind of the failure the module's x-methods last reported on this thread (a damaged memo,
// a table let go), cleared by the call; nothing when none was reported since the last call.
// A caller whose statement failed takes it so the failure keeps its kind past SQLite.
std::optional<DbErrorKind> takeModuleFailure();

} // namespace qel::data
