// DataComponents: the data layer's components as layout classes (TDatabase, TTable, TQuery,
// TDataSource). The data layer knows no layouts; their keys are registered here.
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/TForm.h"

namespace qel::ui {

namespace data = qel::data;

namespace {

// The keys and the event TTable and TQuery share.
template <class T> KindBuilder<T> dataSetKind(ControlRegistry& registry, const char* name)
{
    // Describes the data components to the layout loader: how each is created, and which setter
    // each key calls. All of them are constructed with the form, whatever container they stand in.
    // The keys shared by tables and queries are registered in one template, which returns its
    // builder so that each class can chain its own keys after them. Links between components are
    // deferred until the whole layout exists, so a table may name a data source that comes later
    // in the file.
    return registry.add<T>(name, [](const Placement& p) { return new T(&p.form); })
        .name("DatabaseName", &T::SetDatabaseName)
        .boolean("Filtered", &data::TDataSet::SetFiltered)
        .name("Filter", &data::TDataSet::SetFilter)
        .set("FilterOptions",
             { "foCaseInsensitive", "foNoPartialCompare" },
             [](T& dataSet, const QStringList& chosen) {
                 // The names chosen come from the two listed above, so whatever is not
                 // foCaseInsensitive is taken as foNoPartialCompare. A third name in that list
                 // needs a case of its own here.
                 std::vector<data::TFilterOption> options;
                 for (const QString& option : chosen) {
                     options.push_back(option == "foCaseInsensitive" ? data::TFilterOption::foCaseInsensitive
                                                                     : data::TFilterOption::foNoPartialCompare);
                 }
                 dataSet.SetFilterOptions(options);
             })
        .event("AfterScroll", [](T& dataSet, TNotifyEvent handler) {
            // The data set's event passes a TDataSet pointer, while the form's handler is a
            // TNotifyEvent. The wrapper keeps a copy of the handler and passes it the data set as
            // the sender.
            dataSet.AfterScroll = [handler](data::TDataSet* d) { handler(d); };
        });
}

} // namespace

void registerDataComponents(ControlRegistry& registry)
{
    // Keys without a setter, such as LoginPrompt and KeepConnection, are still read, so a value of
    // the wrong type is reported; a valid one is then dropped.
    registry.add<data::TDatabase>("TDatabase", [](const Placement& p) { return new data::TDatabase(&p.form); })
        .name("DatabaseName", &data::TDatabase::SetDatabaseName)
        .name("DriverName", &data::TDatabase::SetDriverName)
        .name("SessionName", &data::TDatabase::SetSessionName)
        .texts("Params",
               [](data::TDatabase& database, const QStringList& lines) {
                   // Emptied first, so the layout's lines replace what the database held instead
                   // of being added to it.
                   database.Params().clear();
                   for (const QString& line : lines) {
                       database.Params().push_back(line.toStdString());
                   }
               })
        .boolean("LoginPrompt")
        .boolean("KeepConnection");

    // TableType has no setter either: its value must be one of the two names but has no effect on
    // the table. MasterSource is looked up by name after loading, and a component of another class
    // gives a LayoutError.
    dataSetKind<data::TTable>(registry, "TTable")
        .name("TableName", &data::TTable::SetTableName)
        .choice<int>("TableType", { "ttDefault", "ttParadox" })
        .name("IndexName", &data::TTable::SetIndexName)
        .name("IndexFieldNames", &data::TTable::SetIndexFieldNames)
        .name("MasterFields", &data::TTable::SetMasterFields)
        .reference<data::TDataSource>("MasterSource", "TDataSource", &data::TTable::SetMasterSource)
        .boolean("ReadOnly", &data::TTable::SetReadOnly)
        .boolean("Exclusive", &data::TTable::SetExclusive);

    dataSetKind<data::TQuery>(registry, "TQuery")
        .texts("SQL",
               [](data::TQuery& query, const QStringList& lines) {
                   // Cleared so that the statement consists of just the layout's lines, added in
                   // their order.
                   query.SQL().Clear();
                   for (const QString& line : lines) {
                       query.SQL().Add(line.toStdString());
                   }
               })
        .boolean("RequestLive"); // results are never live here

    // DataSet accepts any component that casts to TDataSet; "TTable or TQuery" is only the wording
    // of the error. Naming a TDatabase called Db, for example, ends in "component 'Db' is not a
    // TTable or TQuery".
    registry.add<data::TDataSource>("TDataSource", [](const Placement& p) { return new data::TDataSource(&p.form); })
        .reference<data::TDataSet>("DataSet", "TTable or TQuery", &data::TDataSource::SetDataSet)
        .boolean("AutoEdit", &data::TDataSource::SetAutoEdit)
        .boolean("Enabled");
}

} // namespace qel::ui
