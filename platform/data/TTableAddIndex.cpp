// TTable::AddIndex: adding an index to a closed table under the exclusive sharing lock.
#include "platform/data/TTable.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EngineErrors.h"
#include "platform/data/IndexSelection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/index/IndexWriter.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/share/SharingLock.h"

namespace qel::data {

void TTable::AddIndex(const std::string& name,
                      const std::string& fields,
                      const TIndexOptions& options,
                      const std::string& descFields)
{
    const std::string table = displayName();
    if (Active()) {
        throw EDatabaseError(DbErrorKind::TableBusy, table + ": Cannot add an index to an open table");
    }
    if (name.empty() && !options.contains(TIndexOption::ixPrimary)) {
        throw EDatabaseError(DbErrorKind::Invalid, table + ": An index needs a name");
    }
    if (options.contains(TIndexOption::ixExpression)) {
        throw EDatabaseError(DbErrorKind::Invalid, table + ": Expression indexes are not supported");
    }
    TDatabase* db = Session().databaseFor(m_databaseName);
    const auto file = db->ResolveTableFile(m_tableName);
    try {
        // Held for the whole addition: nobody may open the table meanwhile, and nobody may
        // have it open now.
        auto lock = paradox::SharingLock::exclusive(db->session().NetFileDir(), file);
        auto records = db->ReadTableFile(file);

        std::vector<int> positions;
        for (const auto& f : splitFieldList(fields)) {
            const int pos = records->fieldIndex(f);
            if (pos < 0) {
                throw EDatabaseError(DbErrorKind::UnknownField, table + ": Field '" + f + "' not found");
            }
            positions.push_back(pos);
        }
        if (positions.empty()) {
            throw EDatabaseError(DbErrorKind::Invalid, table + ": An index needs at least one field");
        }
        // A descending index: the whole index, or (descFields) any of its fields reversed;
        // the file layer keeps one direction per index, so any descending field makes it so.
        const bool descending = options.contains(TIndexOption::ixDescending) || !splitFieldList(descFields).empty();
        const bool primary = options.contains(TIndexOption::ixPrimary);
        const auto def = paradox::makeIndexDefinition(records->header(),
                                                      primary ? paradox::PrimaryIndexName : name,
                                                      positions,
                                                      primary,
                                                      options.contains(TIndexOption::ixCaseInsensitive),
                                                      descending);
        paradox::addIndex(file, *records, def);
    } catch (const paradox::ParadoxError& e) {
        // The file layer's message names the file; say which table the addition was for.
        throw databaseError(e, table + ": ");
    }
}

} // namespace qel::data
