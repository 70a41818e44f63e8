// Loading faults: each kind of bad layout throws LayoutError naming the file and the item.
#include "platform/ui/LayoutError.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TForm.h"
#include "tests/ui/support/ProbeForm.h"
#include "tests/ui/support/TestApplication.h"

#include <gtest/gtest.h>

using namespace qel::ui;
using qel::ui::uitest::ProbeForm;

namespace {

// One row describes one fault: the pieces of layout text that cause it and the text the error must
// carry. It stays an aggregate, so a row is a plain brace list and may leave off the last field.
// The pointers refer to string literals, which live for the whole run, so copying a row is
// harmless.
struct BadLayout
{
    // Becomes the test's name through uitest::caseName, so it has to stay unique within the table
    // after that conversion; googletest refuses duplicate parameter names.
    const char* what;
    const char* components; // the form's Components array
    // Pasted directly in front of the "Components" key, so a non-empty value must end with its own
    // comma, as in "Skin": "dark", or the text stops being JSON and the wrong error is tested.
    const char* formKeys; // extra keys of the form
    // Matched as a substring, so it may stop early: "T.MasterSource: " pins down the item but
    // leaves the wording of the reason open.
    const char* expected; // part of the message besides the file name
    // Handed to ProbeForm as its second argument. The row about a missing component sets it to
    // NextButton while its layout holds just a panel P; the other rows keep the default.
    const char* member = ""; // a component the form class expects
};

// Keep a single fault in each row: loading ends at the first LayoutError, so a second fault could
// be reported in place of the intended one. Items are named by component and key, with the form
// itself appearing as "Probe", the name the test gives it. In the last row S and T refer to each
// other, S by DataSet and T by MasterSource, and the error is expected at T.
const BadLayout badLayouts[] = {
    { "unknown class", R"([{"Class": "TSpinEdit", "Name": "Spin"}])", "", "Spin.Class: unknown class 'TSpinEdit'" },
    { "unknown property of a control",
      R"([{"Class": "TPanel", "Name": "P", "Flat": true}])",
      "",
      "P.Flat: unknown property of TPanel" },
    { "property of another class",
      R"([{"Class": "TLabel", "Name": "L", "Glyph": "x.png"}])",
      "",
      "L.Glyph: unknown property of TLabel" },
    { "unknown property of the form", "[]", R"("Skin": "dark",)", "Probe.Skin: unknown property of a form" },
    { "event naming no handler",
      R"([{"Class": "TBitBtn", "Name": "B", "OnClick": "MissingClick"}])",
      "",
      "B.OnClick: no handler 'MissingClick'" },
    { "form event naming no handler",
      "[]",
      R"("OnResize": "FormResized",)",
      "Probe.OnResize: no handler 'FormResized'" },
    { "event the class does not have",
      R"([{"Class": "TBevel", "Name": "Bv", "OnClick": "ButtonClick"}])",
      "",
      "Bv.OnClick: unknown property of TBevel" },
    { "missing expected component",
      R"([{"Class": "TPanel", "Name": "P"}])",
      "",
      "component 'NextButton' is missing",
      "NextButton" },
    { "wrong value type",
      R"([{"Class": "TPanel", "Name": "P", "Width": "wide"}])",
      "",
      "P.Width: expected an integer" },
    { "unknown enumeration value",
      R"([{"Class": "TPanel", "Name": "P", "Align": "alMiddle"}])",
      "",
      "P.Align: unknown value 'alMiddle'" },
    { "unknown colour", R"([{"Class": "TPanel", "Name": "P", "Color": "clMauve"}])", "", "P.Color: unknown colour" },
    { "reference to no component",
      R"([{"Class": "TLabel", "Name": "L", "FocusControl": "Nowhere"}])",
      "",
      "L.FocusControl: no component named 'Nowhere'" },
    { "reference of the wrong class",
      R"([{"Class": "TPanel", "Name": "P"}, {"Class": "TDBEdit", "Name": "E", "DataSource": "P"}])",
      "",
      "E.DataSource: component 'P' is not a TDataSource" },
    { "duplicate name",
      R"([{"Class": "TPanel", "Name": "P"}, {"Class": "TLabel", "Name": "P"}])",
      "",
      "P.Name: a second component of that name" },
    { "component without name", R"([{"Class": "TPanel"}])", "", "TPanel.Name: the component's name is missing" },
    { "children of a plain control",
      R"([{"Class": "TEdit", "Name": "E", "Components": []}])",
      "",
      "E.Components: TEdit holds no components" },
    { "page outside a notebook", R"([{"Class": "TTabPage", "Name": "Pg"}])", "", "a TTabPage belongs inside" },
    { "control directly in a notebook",
      R"([{"Class": "TTabbedNotebook", "Name": "N", "Components": [{"Class": "TEdit", "Name": "E"}]}])",
      "",
      "a notebook holds only TTabPage components" },
    { "stored page that does not exist",
      R"([{"Class": "TTabbedNotebook", "Name": "N", "PageIndex": 2, "Components": [{"Class": "TTabPage", "Caption": "A"}]}])",
      "",
      "N.PageIndex: no page 2" },
    { "picture that cannot be read",
      R"([{"Class": "TImage", "Name": "I", "Picture": "/nonexistent/logo.png"}])",
      "",
      "I.Picture: cannot read picture" },
    { "unknown font key",
      R"([{"Class": "TLabel", "Name": "L", "Font": {"Size": 11}}])",
      "",
      "L.Font.Size: unknown font key" },
    { "menu that is no menu",
      R"([{"Class": "TPanel", "Name": "P"}])",
      R"("Menu": "P",)",
      "component 'P' is not a TMainMenu" },
    { "unknown shortcut",
      R"([{"Class": "TMainMenu", "Name": "M", "Components": [{"Class": "TMenuItem", "Name": "I", "ShortCut": "Hyper+Q"}]}])",
      "",
      "I.ShortCut: unknown shortcut" },
    { "size beyond any screen",
      R"([{"Class": "TPanel", "Name": "P", "Width": 900000}])",
      "",
      "P.Width: 900000 pixels is out of range" },
    { "negative size",
      R"([{"Class": "TPanel", "Name": "P", "Height": -5}])",
      "",
      "P.Height: -5 pixels is out of range" },
    { "form size beyond any screen",
      "[]",
      R"("ClientWidth": 20000,)",
      "Probe.ClientWidth: 20000 pixels is out of range" },
    { "reference the component refuses",
      R"([{"Class": "TDataSource", "Name": "S", "DataSet": "T"},
          {"Class": "TTable", "Name": "T", "MasterSource": "S", "MasterFields": "ID"}])",
      "",
      "T.MasterSource: " },
};

class LoadingErrors : public ::testing::TestWithParam<BadLayout>
{
protected:
    // Googletest builds a new fixture object for each row, so each bad.json lands in its own
    // directory, which is deleted again with the fixture.
    QTemporaryDir dir;
};

// Wraps the row's pieces in a complete TProbeForm layout, writes it to disk and constructs the
// form from it. Another exception type is not caught here and so fails the test too.
TEST_P(LoadingErrors, NameTheFileAndTheItem)
{
    const BadLayout& bad = GetParam();
    const std::string text = std::string(R"({"Class": "TProbeForm", "Name": "Probe", )") + bad.formKeys
        + R"( "Components": )" + bad.components + "}";
    const QString path = uitest::writeLayout(dir, "bad.json", text);
    try {
        // Loading happens inside the constructor, so reaching the next line means that the fault
        // went unnoticed.
        ProbeForm form(path, bad.member);
        FAIL() << "loaded without error: " << bad.what;
    } catch (const LayoutError& e) {
        const std::string message = e.what();
        // The full path is required, not just the file name, so that the message leads straight to
        // the layout at fault.
        EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoadingErrors, ::testing::ValuesIn(badLayouts), [](const auto& info) {
    return uitest::caseName(info.param.what);
});

// Covers faults of the file as a whole rather than of one item in it. The cases share one
// directory and run in a plain loop, so a failure is recorded without leaving the test and the
// remaining cases still run.
TEST(LoadingFile, MissingFileInvalidJsonAndWrongFormClass)
{
    QTemporaryDir dir;
    const struct
    {
        const char* text; // nullptr: no file at all
        const char* expected;
    } cases[] = {
        { nullptr, "cannot read the layout file" },
        { R"({"Class": "TProbeForm", "Name": "P", )", "not valid JSON at offset" },
        { R"(["not", "an", "object"])", "the layout must be one JSON object" },
        { R"({"Class": "TMainForm", "Name": "MainForm"})",
          "the layout is of class TMainForm, the form class is TProbeForm" },
        { R"({"Name": "P"})", "the form's class is missing" },
    };
    for (const auto& c : cases) {
        // The cases with text reuse the name f.json, so each write has to replace the previous
        // content. absent.json is never written, which makes opening it fail.
        const QString path = c.text ? uitest::writeLayout(dir, "f.json", c.text) : dir.filePath("absent.json");
        try {
            ProbeForm form(path);
            ADD_FAILURE() << "loaded: " << c.expected;
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(LoadingFile, ComponentOfTheWrongClassIsRefused)
{
    QTemporaryDir dir;
    const QString path = uitest::writeLayout(
        dir,
        "w.json",
        R"({"Class": "TProbeForm", "Name": "P", "Components": [{"Class": "TPanel", "Name": "OkButton"}]})");
    ProbeForm form(path);
    // Asking for a plain QObject first shows that OkButton exists, so the exception below can come
    // only from its class and not from a missing component.
    EXPECT_NE(form.component<QObject>("OkButton"), nullptr);
    try {
        form.component<TBitBtn>("OkButton");
        FAIL() << "a panel bound as a button";
    } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("'OkButton' is a TPanel"), std::string::npos) << e.what();
    }
}

// The layout claims class TMainForm but is loaded into a bare TForm, and must be accepted; a
// ProbeForm given that class refuses it, as the test of wrong form classes shows.
TEST(LoadingFile, UnboundLoadingRecordsHandlerNames)
{
    QTemporaryDir dir;
    const QString path = uitest::writeLayout(dir, "u.json", R"({"Class": "TMainForm", "Name": "MainForm",
        "OnResize": "FormResize",
        "Components": [{"Class": "TBitBtn", "Name": "NextButton", "OnClick": "NextButtonClick"}]})");
    TForm form;
    form.loadUnbound(path);
    EXPECT_EQ(form.boundHandlerName("NextButton", "OnClick"), "NextButtonClick");
    // The form's own events are looked up under the form's Name, just like those of a component.
    EXPECT_EQ(form.boundHandlerName("MainForm", "OnResize"), "FormResize");
    // An event the layout does not mention yields an empty name instead of an error.
    EXPECT_EQ(form.boundHandlerName("NextButton", "OnEnter"), "");
    // Clicking does nothing and throws nothing: no handler is bound.
    form.component<TBitBtn>("NextButton")->Click();
}

} // namespace

namespace {

// Damaged layouts never crash or hang: every cut of a valid layout, and every value replaced by
// one of the wrong type, either loads or throws LayoutError.
TEST(LoadingFile, DamagedLayoutsFailCleanly)
{
    QTemporaryDir dir;
    // The loops below depend on how this text is written. It must end at the closing brace, since
    // trailing blanks would let a cut there still load. Values need exactly one space after the
    // colon to be found, and strings must hold neither escaped quotes nor a colon followed by a
    // space. Menu and FocusControl name components that come later, so forward references are
    // exercised as well.
    const std::string valid = R"({"Class": "TProbeForm", "Name": "P", "ClientWidth": 200, "ClientHeight": 100,
      "Menu": "M", "Components": [
        {"Class": "TPanel", "Name": "Bar", "Align": "alTop", "Height": 29, "BevelOuter": "bvLowered",
         "Components": [{"Class": "TBitBtn", "Name": "B", "Caption": "&Go", "OnClick": "ButtonClick"}]},
        {"Class": "TTabbedNotebook", "Name": "N", "Align": "alClient", "PageIndex": 0, "OnClick": "PagesClick",
         "Components": [{"Class": "TTabPage", "Caption": "&One", "Components": [
           {"Class": "TLabel", "Name": "L", "Caption": "&Name", "FocusControl": "E"},
           {"Class": "TEdit", "Name": "E", "Left": 50, "Width": 100, "OnChange": "EditChange"}]}]},
        {"Class": "TMainMenu", "Name": "M", "Components": [{"Class": "TMenuItem", "Name": "I", "Caption": "&File",
          "Components": [{"Class": "TMenuItem", "Name": "X", "Caption": "E&xit", "ShortCut": "Ctrl+Q"}]}]}
      ]})";
    {
        // Proves the undamaged text loads, without which the refusals below would mean nothing. X
        // is the last component and sits inside two others, so finding it shows that loading
        // reached the end.
        ProbeForm form(uitest::writeLayout(dir, "valid.json", valid));
        EXPECT_NE(form.component<QObject>("X"), nullptr);
    }
    int refused = 0;
    // Steps by five characters to limit the number of forms built. The first cut, at 0, gives an
    // empty file.
    for (size_t cut = 0; cut < valid.size(); cut += 5) {
        try {
            ProbeForm form(uitest::writeLayout(dir, "cut.json", valid.substr(0, cut)));
        } catch (const LayoutError&) {
            ++refused;
        }
    }
    // The division rounds up to match the number of cuts: a text of 12 characters would be cut at
    // 0, 5 and 10, and (12 + 4) / 5 is 3.
    EXPECT_EQ(refused, static_cast<int>((valid.size() + 4) / 5)); // a cut layout is never complete JSON
    // Each quoted value or number in turn replaced by values of other types.
    for (const char* replacement : { "[]", "{}", "-1", "true", "\"\"", "1e9" }) {
        // Searches the unchanged text and resumes just past the last match, so values nested
        // inside a Components array get their turn too.
        for (size_t at = valid.find(": "); at != std::string::npos; at = valid.find(": ", at + 2)) {
            const size_t start = at + 2;
            size_t end = start;
            if (valid[start] == '"') {
                // One past the closing quote, so the replacement takes the place of the quotes as
                // well.
                end = valid.find('"', start + 1) + 1;
            } else if (std::isdigit(static_cast<unsigned char>(valid[start]))) {
                while (std::isdigit(static_cast<unsigned char>(valid[end]))) {
                    ++end;
                }
            } else {
                // Arrays are left whole; replacing one would remove all the values nested in it.
                continue;
            }
            // Starts from the valid text each time, so exactly one value is damaged: "Height": 29
            // becomes "Height": [] while the rest stays as it was.
            const std::string text = valid.substr(0, start) + replacement + valid.substr(end);
            try {
                // Refusals are not counted here, because some replacements keep the right type,
                // such as an empty string for a caption, and may load. An exception other than
                // LayoutError escapes and fails the test.
                ProbeForm form(uitest::writeLayout(dir, "typed.json", text));
            } catch (const LayoutError&) {
            }
        }
    }
}

} // namespace
