// The control registry: classes added from outside the form layer (as a report library adds its
// banded controls) load like the built-in ones, with their placement rules, properties, events
// and references; the built-in list registers every class the layout format documents.
#include "platform/ui/ControlRegistry.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/LayoutError.h"
#include "platform/ui/TControl.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;

namespace {

// A small banded sheet of the test's own: a sheet holds only bands, a band stands only in a
// sheet and holds cells, a cell is an ordinary control reading a data source.
constexpr const char* bandRole = "test band";

// Container of the test's banded sheet. QWidget has to stay the first base: bases are built in
// that order, and TControl is handed the finished widget.
class TTestSheet : public QWidget, public TControl
{
public:
    explicit TTestSheet(QWidget* parent)
        : QWidget(parent)
        , TControl(this)
    {
    }
    QString title;
    // Empty until a layout names a handler for it, so it must be tested before it is called.
    TNotifyEvent OnPrint;
};

// Adds no members of its own; where it may stand and what it may hold is decided entirely by its
// registration.
class TTestBand : public QWidget, public TControl
{
public:
    explicit TTestBand(QWidget* parent)
        : QWidget(parent)
        , TControl(this)
    {
    }
};

// The names given to choice in the registration follow this same order, so a new value belongs at
// the same place in both.
enum class TTestFrame { frNone, frBox };

// A control whose properties depend on the order they are set in, which lets the tests see whether
// the loader keeps to the order the registration asks for.
class TTestCell : public QWidget, public TControl
{
public:
    explicit TTestCell(QWidget* parent)
        : QWidget(parent)
        , TControl(this)
    {
    }
    // Applies the flag as it stands at the call. SetUpper(true) then SetText("rose") stores
    // "ROSE"; the other way round stores "rose", because SetUpper does not go back over the text.
    void SetText(const QString& text) { this->text = upper ? text.toUpper() : text; }
    void SetUpper(bool on) { upper = on; }
    void SetFrame(TTestFrame f) { frame = f; }
    QString text;
    bool upper = false;
    TTestFrame frame = TTestFrame::frNone;
    // Null until the layout's reference is resolved. The cell only points at the source and does
    // not delete it.
    qel::data::TDataSource* source = nullptr;
};

// A plain QObject without TControl, standing for the components that have no place on screen.
class TTestCounter : public QObject
{
public:
    explicit TTestCounter(QObject* parent)
        : QObject(parent)
    {
    }
    int start = 0;
};

// Counts the runs of registerTestSheet, so that a test can tell a repeated include from a first
// one.
int registrations = 0;

// Describes each class to the registry: a factory, then the keys a layout may use and the rules
// for placing it. The sheet and the band are tied together by bandRole alone, so holdsOnly and
// standsOnlyIn must be given the same string.
void registerTestSheet(ControlRegistry& registry)
{
    ++registrations;
    registry.add<TTestSheet>("TTestSheet", [](const Placement& p) { return new TTestSheet(p.parentWidget); })
        .controlProperties()
        .holdsOnly(bandRole, "a sheet holds only TTestBand components")
        .text("Title", [](TTestSheet& s, const QString& t) { s.title = t; })
        .event("OnPrint", &TTestSheet::OnPrint);
    registry.add<TTestBand>("TTestBand", [](const Placement& p) { return new TTestBand(p.parentWidget); })
        .controlProperties()
        .standsOnlyIn(bandRole, "a TTestBand belongs inside a TTestSheet")
        .holdsComponents();
    // Has no standsOnlyIn, so a cell may also stand directly on a form, which several of the bad
    // uses rely on. It does not call holdsComponents either, so a Components key is refused even
    // when its list is empty.
    registry.add<TTestCell>("TTestCell", [](const Placement& p) { return new TTestCell(p.parentWidget); })
        .controlProperties()
        .text("Text", &TTestCell::SetText)
        .boolean("Upper", &TTestCell::SetUpper)
        .first("Upper") // decides how Text is stored, though it sorts after it
        .choice<TTestFrame>("Frame", { "frNone", "frBox" }, &TTestCell::SetFrame)
        .reference<qel::data::TDataSource>(
            "DataSource", "TDataSource", [](TTestCell& c, qel::data::TDataSource* s) { c.source = s; })
        .property("Limit", ValueType::Integer, [](TTestCell&, const PropertyValue& v) {
            // Up to 9 passes and 12 throws. The setter knows nothing of files or component names;
            // the loader puts those in front, giving "C.Limit: a limit above 9".
            if (v.integer() > 9) {
                throw std::out_of_range("a limit above 9");
            }
        });
    // Parented to the form itself, as it is no widget. Without controlProperties the class has no
    // bounds, so a key such as Left is unknown to it.
    registry.add<TTestCounter>("TTestCounter", [](const Placement& p) { return new TTestCounter(&p.form); })
        .integer("Start", [](TTestCounter& c, int n) { c.start = n; });
}

class ControlRegistryTest : public ::testing::Test
{
protected:
    // Runs before each test, but the registry remembers the function and runs the list only the
    // first time; a second run would throw on the names already taken.
    void SetUp() override { ControlRegistry::instance().include(&registerTestSheet); }

    // Takes the bare JSON array of components and wraps it in a probe form.
    QString layout(const std::string& components)
    {
        return uitest::writeLayout(
            dir, "sheet.json", R"({"Class": "TProbeForm", "Name": "Probe", "Components": )" + components + "}");
    }

    QTemporaryDir dir;
};

TEST_F(ControlRegistryTest, ClassesAddedFromOutsideLoadWithPropertiesEventsAndReferences)
{
    // The order in the text is deliberately awkward: Text comes before Upper, and the cell names
    // Source before that component appears. Loading must sort out both.
    ProbeForm form(layout(R"([
        {"Class": "TTestSheet", "Name": "Sheet", "Left": 4, "Width": 300, "Title": "Perfumes", "OnPrint": "ButtonClick",
         "Components": [{"Class": "TTestBand", "Name": "Band", "Height": 40, "Components": [
            {"Class": "TTestCell", "Name": "Cell", "Visible": false, "Text": "rose", "Upper": true,
             "Frame": "frBox", "DataSource": "Source"}]}]},
        {"Class": "TTestCounter", "Name": "Counter", "Start": 7},
        {"Class": "TDataSource", "Name": "Source"}])"));
    auto* sheet = form.component<TTestSheet>("Sheet");
    auto* band = form.component<TTestBand>("Band");
    auto* cell = form.component<TTestCell>("Cell");
    EXPECT_EQ(sheet->title, "Perfumes");
    EXPECT_EQ(sheet->Left(), 4);
    EXPECT_EQ(sheet->Width(), 300);
    EXPECT_EQ(band->parentWidget(), sheet);
    EXPECT_EQ(band->Height(), 40);
    EXPECT_EQ(cell->parentWidget(), band);
    EXPECT_FALSE(cell->Visible());
    EXPECT_EQ(cell->text, "ROSE"); // Upper was applied before Text
    EXPECT_EQ(cell->frame, TTestFrame::frBox);
    EXPECT_EQ(cell->source, form.component<qel::data::TDataSource>("Source")); // named after the cell
    EXPECT_EQ(form.component<TTestCounter>("Counter")->start, 7);
    // The factory's parent is kept, so the form deletes the counter.
    EXPECT_EQ(form.component<TTestCounter>("Counter")->parent(), &form);

    EXPECT_TRUE(form.events.isEmpty()); // loading raises no handler
    // Stops the test here if the event was not bound, since calling an empty one would throw.
    ASSERT_TRUE(sheet->OnPrint);
    sheet->OnPrint(sheet);
    EXPECT_EQ(form.events, QStringList { "ButtonClick:Sheet" });
}

// One layout that must be refused; expected is the message after the file path, starting with the
// component's name and the key at fault.
struct BadUse
{
    const char* what;
    const char* components;
    const char* expected;
};

// Where a container and its child both have a rule, the container's is the one reported: a band in
// a notebook breaks both and gets the notebook's message. A panel takes other components, so there
// the band's own rule speaks.
const BadUse badUses[] = {
    { "band outside a sheet",
      R"([{"Class": "TTestBand", "Name": "B"}])",
      "B.Class: a TTestBand belongs inside a TTestSheet" },
    { "cell directly in a sheet",
      R"([{"Class": "TTestSheet", "Name": "S", "Components": [{"Class": "TTestCell", "Name": "C"}]}])",
      "C.Class: a sheet holds only TTestBand components" },
    { "built-in page in a sheet",
      R"([{"Class": "TTestSheet", "Name": "S", "Components": [{"Class": "TTabPage", "Name": "Pg"}]}])",
      "Pg.Class: a sheet holds only TTestBand components" },
    { "band in a built-in notebook",
      R"([{"Class": "TTabbedNotebook", "Name": "N", "Components": [{"Class": "TTestBand", "Name": "B"}]}])",
      "B.Class: a notebook holds only TTabPage components" },
    { "band in a panel",
      R"([{"Class": "TPanel", "Name": "P", "Components": [{"Class": "TTestBand", "Name": "B"}]}])",
      "B.Class: a TTestBand belongs inside a TTestSheet" },
    { "children of a cell",
      R"([{"Class": "TTestCell", "Name": "C", "Components": []}])",
      "C.Components: TTestCell holds no components" },
    { "key of another class",
      R"([{"Class": "TTestCell", "Name": "C", "Title": "x"}])",
      "C.Title: unknown property of TTestCell" },
    { "event of another class",
      R"([{"Class": "TTestCell", "Name": "C", "OnPrint": "ButtonClick"}])",
      "C.OnPrint: unknown property of TTestCell" },
    { "event naming no handler",
      R"([{"Class": "TTestSheet", "Name": "S", "OnPrint": "Missing"}])",
      "S.OnPrint: no handler 'Missing'" },
    { "wrong value type",
      R"([{"Class": "TTestCounter", "Name": "K", "Start": "seven"}])",
      "K.Start: expected an integer" },
    { "unknown choice",
      R"([{"Class": "TTestCell", "Name": "C", "Frame": "frRound"}])",
      "C.Frame: unknown value 'frRound'" },
    { "bounds of a non-visual component",
      R"([{"Class": "TTestCounter", "Name": "K", "Left": 3}])",
      "K.Left: unknown property of TTestCounter" },
    { "reference of the wrong class",
      R"([{"Class": "TTestCell", "Name": "C", "DataSource": "K"}, {"Class": "TTestCounter", "Name": "K"}])",
      "C.DataSource: component 'K' is not a TDataSource" },
    { "value the setter refuses", R"([{"Class": "TTestCell", "Name": "C", "Limit": 12}])", "C.Limit: a limit above 9" },
};

// Inherits the fixture for its SetUp, without which the test classes would be unknown and each
// case would fail for the wrong reason.
class ControlRegistryErrors : public ControlRegistryTest, public ::testing::WithParamInterface<BadUse>
{
};

TEST_P(ControlRegistryErrors, NameTheFileTheItemAndTheRule)
{
    const QString path = layout(GetParam().components);
    try {
        ProbeForm form(path);
        // Reached only when the form loads. FAIL records the failure and returns, so the handler
        // below does not see it.
        FAIL() << "loaded without error: " << GetParam().what;
    } catch (const LayoutError& e) {
        const std::string message = e.what();
        // Path and message are searched for as one string, so they must stand next to each other
        // with ": " between.
        EXPECT_NE(message.find(path.toStdString() + ": " + GetParam().expected), std::string::npos) << message;
    }
}

// The test names are made from the what texts, and googletest demands unique names, so two entries
// must not share one.
INSTANTIATE_TEST_SUITE_P(Uses, ControlRegistryErrors, ::testing::ValuesIn(badUses), [](const auto& info) {
    return uitest::caseName(info.param.what);
});

TEST_F(ControlRegistryTest, ListsRunOnceAndNamesAreRegisteredOnce)
{
    ControlRegistry& registry = ControlRegistry::instance();
    // Taken after SetUp has already included the list, so the comparison holds whichever tests ran
    // before.
    const int before = registrations;
    registry.include(&registerTestSheet);
    EXPECT_EQ(registrations, before);
    // A taken name is refused whether it came from an added list or, as with TPanel below, from
    // the built-in one.
    EXPECT_THROW(
        registry.add<TTestCounter>("TTestCounter", [](const Placement& p) { return new TTestCounter(&p.form); }),
        std::logic_error);
    EXPECT_THROW(registry.add<TTestCounter>("TPanel", [](const Placement& p) { return new TTestCounter(&p.form); }),
                 std::logic_error);
    // An unknown name gives null and no exception, which the format test below relies on.
    EXPECT_EQ(registry.find("TSpinEdit"), nullptr);
}

// forms/FORMAT.md is the layout author's reference: every built-in class, each of its keys and
// events appears there, and every class it documents is registered.
TEST(ControlRegistryFormat, FormatDocumentsEveryRegisteredClassKeyAndEvent)
{
    QFile file(QStringLiteral(QEL_SOURCE_DIR "/forms/FORMAT.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype common = text.indexOf("Properties every visual control has");
    const qsizetype own = text.indexOf("Classes and their own keys");
    const qsizetype end = text.indexOf("\n## ", own); // the class tables end with their section
    // indexOf gives -1 for a missing heading, and a changed order would make the lengths below
    // negative; either way this stops the test before the text is cut up.
    ASSERT_TRUE(common > 0 && own > common && end > own);
    const QString commonTable = text.mid(common, own - common);

    std::map<QString, QString> rows; // class -> its table row
    // MultilineOption makes ^ and $ match at each line. A line starting "| `TPanel` |" gives
    // TPanel as the first capture and the rest of its row as the second.
    const QRegularExpression row(QStringLiteral("^\\| `(T[A-Za-z]+)` \\|(.*)$"), QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text.mid(own, end - own)); it.hasNext();) {
        const auto match = it.next();
        rows[match.captured(1)] = match.captured(2);
    }
    ControlRegistry& registry = ControlRegistry::instance();
    // One direction of the comparison: what is documented must exist. The loop over names() takes
    // the other.
    for (const auto& [name, documented] : rows) {
        EXPECT_NE(registry.find(name.toStdString()), nullptr) << name.toStdString() << " is documented, not registered";
    }
    int checked = 0;
    for (const std::string& name : registry.names()) {
        // The registry is shared by the whole program, so the test classes are present if a
        // fixture test has already run. Searching backwards from position 0 can match only at the
        // start, which makes this a prefix test.
        if (name.rfind("TTest", 0) == 0) {
            continue; // this file's own classes
        }
        const auto found = rows.find(QString::fromStdString(name));
        // Must be an ASSERT, because the lambda below reads the row through this iterator.
        ASSERT_NE(found, rows.end()) << name << " is registered, not documented";
        const ControlKind& kind = *registry.find(name);
        // The backquotes make the whole key match, so `Top` is not found inside a longer name. The
        // table of common keys counts only for kinds that have Align, taken as the mark of a
        // visual control; other kinds must list each key in their own row.
        auto documented = [&](const std::string& key) {
            const QString quoted = "`" + QString::fromStdString(key) + "`";
            return found->second.contains(quoted) || (kind.property("Align") && commonTable.contains(quoted));
        };
        for (const auto& [key, property] : kind.properties) {
            EXPECT_TRUE(documented(key)) << name << "." << key << " is not documented";
            ++checked;
        }
        for (const auto& [key, event] : kind.events) {
            EXPECT_TRUE(documented(key)) << name << "." << key << " is not documented";
            ++checked;
        }
        // A kind with an empty holds takes no components, so its row need not mention the key.
        if (!kind.holds.empty()) {
            EXPECT_TRUE(documented("Components")) << name << " holds components, not documented";
        }
    }
    // Guards against passing for nothing: if the registry listed hardly any keys, the loops above
    // would have little or nothing to fail on.
    EXPECT_GT(checked, 100);
}

} // namespace
