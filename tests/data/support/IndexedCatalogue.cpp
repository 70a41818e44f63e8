// IndexedCatalogue: writes the catalogue, adds its indexes and readies the session.
#include "tests/data/support/IndexedCatalogue.h"

#include "platform/data/TSession.h"

namespace qel::data::testing {

// Prepares the process-wide session and a catalogue for dataset tests, then opens tables on it.
// The session comes first, because adding the indexes opens protected tables and needs the
// password there. Tables opened afterwards rely on that same session state.
void readySessionFor(const std::filesystem::path& dir)
{
    // Drops passwords left by an earlier test, so only the one added next can open a table.
    Session().RemoveAllPasswords();
    Session().AddPassword(IndexedCataloguePassword);
    Session().SetNetFileDir(dir.string());
}

void prepareIndexedCatalogue(const std::filesystem::path& dir, const CatalogueData& data)
{
    readySessionFor(dir);
    writeCatalogue(dir, data, { .password = IndexedCataloguePassword });
    addCatalogueIndexes(dir);
}

std::unique_ptr<TTable>
openCountingScrolls(const std::filesystem::path& dir, const std::string& name, const std::string& index, int& scrolls)
{
    auto t = std::make_unique<TTable>();
    t->SetDatabaseName(dir.string());
    t->SetTableName(name);
    t->SetIndexName(index);
    // The handler holds a reference, so the caller's counter must outlive the table.
    t->AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
    t->Open();
    // Discards any events raised by opening itself, so tests count only their own moves.
    scrolls = 0;
    return t;
}

} // namespace qel::data::testing
