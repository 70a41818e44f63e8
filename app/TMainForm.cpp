// TMainForm: construction, the frame's handlers (pages, help, about, exit, search button),
// the configuration and the perfume list set-up. The pages' own handlers live in
// PerfumePage.cpp, SupplierPage.cpp and RecordNavigation.cpp.
#include "app/TMainForm.h"

#include "app/Configuration.h"
#include "app/PrintRequest.h"
#include "app/ProgramLocation.h"
#include "app/TAboutBox.h"
#include "app/search/TSearchClass.h"
#include "app/search/TSearchWindow.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TColumn.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TPrintDialog.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/TTabbedNotebook.h"

namespace qel::app {

// Builds the main window from its layout and keeps its two pages consistent. Tab clicks and the
// page menu items meet in ShowMainPage, which clears the other page's search text and ends in
// UpdatePageControls, where captions, enabled states and the record count are set from the page
// index. On the supplier page that method also moves the supplier list to the current perfume's
// firm, unless SyncEnabled is off. Resizing goes through Sizer, which FormCreate fills from the
// bound controls. ReadConfiguration depends on ExeDirectory and ExeBaseName having been filled
// beforehand.
TMainForm* MainForm = nullptr;

namespace {
// Smallest outer size the window can be dragged to; FormCreate passes both values to
// SetMinTrackSize.
constexpr int MinTrackWidth = 590;
constexpr int MinTrackHeight = 450;
} // namespace

TMainForm::TMainForm(QWidget* parent)
    : TForm(parent)
{
    // The creation handler and the handlers it leads to reach the window through the global.
    MainForm = this;
    setFormClassName("TMainForm");
    // The strings are the handler names used by the layout, so the table is registered before
    // load. Renaming a handler means changing its string here and in the layout together.
    handlers<TMainForm>({ { "FormCreate", &TMainForm::FormCreate },
                          { "FormResize", &TMainForm::FormResize },
                          { "MainTabNotebookClick", &TMainForm::MainTabNotebookClick },
                          { "DetailClick", &TMainForm::DetailClick },
                          { "Materials1Click", &TMainForm::Materials1Click },
                          { "Suppliers1Click", &TMainForm::Suppliers1Click },
                          { "ExitMenuClick", &TMainForm::ExitMenuClick },
                          { "Contents1Click", &TMainForm::Contents1Click },
                          { "About1Click", &TMainForm::About1Click },
                          { "FirstButtonClick", &TMainForm::FirstButtonClick },
                          { "PriorButtonClick", &TMainForm::PriorButtonClick },
                          { "NextButtonClick", &TMainForm::NextButtonClick },
                          { "LastButtonClick", &TMainForm::LastButtonClick },
                          { "PrintButtonClick", &TMainForm::PrintButtonClick },
                          { "MenuPrintMaterialClick", &TMainForm::MenuPrintMaterialClick },
                          { "MenuPrintSupplierClick", &TMainForm::MenuPrintSupplierClick },
                          { "SearchButtonClick", &TMainForm::SearchButtonClick },
                          { "HideShowButtonClick", &TMainForm::HideShowButtonClick },
                          { "SearchFieldChange", &TMainForm::SearchFieldChange },
                          { "EditSupplierNameChange", &TMainForm::EditSupplierNameChange },
                          { "qrySelectAfterScroll", &TMainForm::qrySelectAfterScroll },
                          { "TableSupplierNameAfterScroll", &TMainForm::TableSupplierNameAfterScroll } });
    load(":/forms/MainForm.json");
    // Each string must equal the component's name in the layout. The fields are null until their
    // bind has run, so nothing above this point may use them.
    bind(Panel1, "Panel1");
    bind(FirstButton, "FirstButton");
    bind(PriorButton, "PriorButton");
    bind(NextButton, "NextButton");
    bind(LastButton, "LastButton");
    bind(lblDummy, "lblDummy");
    bind(lblRecCount, "lblRecCount");
    bind(PrintButton, "PrintButton");
    bind(SearchButton, "SearchButton");
    bind(ShowBmp, "ShowBmp");
    bind(HideBmp, "HideBmp");
    bind(Panel2, "Panel2");
    bind(HideShowButton, "HideShowButton");
    bind(MainTabNotebook, "MainTabNotebook");
    bind(PanelList, "PanelList");
    bind(PanelSearch, "PanelSearch");
    bind(SearchLabel, "SearchLabel");
    bind(SearchField, "SearchField");
    bind(PanelDetail, "PanelDetail");
    bind(DetailTabNotebook, "DetailTabNotebook");
    bind(lblID, "lblID");
    bind(lblType, "lblType");
    bind(Label5, "Label5");
    bind(lblOdour, "lblOdour");
    bind(lblCreator, "lblCreator");
    bind(lblDesigner, "lblDesigner");
    bind(lblGlassware, "lblGlassware");
    bind(lblComposition, "lblComposition");
    bind(LabelLiterature, "LabelLiterature");
    bind(DBMatID, "DBMatID");
    bind(DBMatType, "DBMatType");
    bind(DbMatName, "DbMatName");
    bind(DBMatComposition, "DBMatComposition");
    bind(DBMatLiterature, "DBMatLiterature");
    bind(DbMatOdour, "DbMatOdour");
    bind(DbMatCreator, "DbMatCreator");
    bind(DbMatDesigner, "DbMatDesigner");
    bind(DbMatGlassware, "DbMatGlassware");
    bind(gbxBrand, "gbxBrand");
    bind(lblBrndSupName, "lblBrndSupName");
    bind(lblBrndSupAddress, "lblBrndSupAddress");
    bind(lblBrndSupCity, "lblBrndSupCity");
    bind(lblBrndSupCountry, "lblBrndSupCountry");
    bind(lblBrndSupPhone, "lblBrndSupPhone");
    bind(dbeBrndSupName, "dbeBrndSupName");
    bind(dbeBrndSupAddress, "dbeBrndSupAddress");
    bind(dbeBrndSupCity, "dbeBrndSupCity");
    bind(dbeBrndSupCountry, "dbeBrndSupCountry");
    bind(dbeBrndSupPhone, "dbeBrndSupPhone");
    bind(gbxSales, "gbxSales");
    bind(lblSalesSupName, "lblSalesSupName");
    bind(lblSalesSupAddress, "lblSalesSupAddress");
    bind(lblSalesSupCity, "lblSalesSupCity");
    bind(lblSalesSupCountry, "lblSalesSupCountry");
    bind(lblSalesSupPhone, "lblSalesSupPhone");
    bind(dbeSalesSupName, "dbeSalesSupName");
    bind(dbeSalesSupAddress, "dbeSalesSupAddress");
    bind(dbeSalesSupCity, "dbeSalesSupCity");
    bind(dbeSalesSupCountry, "dbeSalesSupCountry");
    bind(dbeSalesSupPhone, "dbeSalesSupPhone");
    bind(dbgPerfume, "dbgPerfume");
    bind(PanelSuppliersList, "PanelSuppliersList");
    bind(Panel4, "Panel4");
    bind(LabelSearchSupplier, "LabelSearchSupplier");
    bind(EditSupplierName, "EditSupplierName");
    bind(DBGrid1, "DBGrid1");
    bind(SuppliersDetailTabNotebook, "SuppliersDetailTabNotebook");
    bind(Label7, "Label7");
    bind(Label8, "Label8");
    bind(Label13, "Label13");
    bind(Label14, "Label14");
    bind(Label15, "Label15");
    bind(DBEditName, "DBEditName");
    bind(DBEditAddress, "DBEditAddress");
    bind(DBEditCity, "DBEditCity");
    bind(DbEditCountry, "DbEditCountry");
    bind(DBEditPhone, "DBEditPhone");
    bind(MaterialGrid2, "MaterialGrid2");
    bind(TabDetailsMaterial, "TabDetailsMaterial");
    bind(Label17, "Label17");
    bind(Label1, "Label1");
    bind(Label24, "Label24");
    bind(DBMaterialType, "DBMaterialType");
    bind(DBMaterialName, "DBMaterialName");
    bind(DBMaterialOdour, "DBMaterialOdour");
    bind(MainMenu, "MainMenu");
    bind(File1, "File1");
    bind(ExitMenu, "ExitMenu");
    bind(ControlMenu, "ControlMenu");
    bind(Materials1, "Materials1");
    bind(Suppliers1, "Suppliers1");
    bind(ReportMenu, "ReportMenu");
    bind(MenuPrintMaterial, "MenuPrintMaterial");
    bind(MenuPrintSupplier, "MenuPrintSupplier");
    bind(HelpMenu, "HelpMenu");
    bind(Contents1, "Contents1");
    bind(N1, "N1");
    bind(About1, "About1");
    bind(MainData, "MainData");
    bind(TableSupLink, "TableSupLink");
    bind(TableSinon, "TableSinon");
    bind(TableMaterial, "TableMaterial");
    bind(TableSupLink2, "TableSupLink2");
    bind(TableSupplierName, "TableSupplierName");
    bind(qrySelect, "qrySelect");
    bind(qryBrand, "qryBrand");
    bind(qrySales, "qrySales");
    bind(qrySupLink, "qrySupLink");
    bind(SourceSelect, "SourceSelect");
    bind(SourceMaterial, "SourceMaterial");
    bind(SourceBrand, "SourceBrand");
    bind(SourceSales, "SourceSales");
    bind(SourceSupplierName, "SourceSupplierName");
    bind(SourcePerfumeDetail, "SourcePerfumeDetail");
    bind(MainPrintDialog, "MainPrintDialog");
    // Kept after the last bind, because the creation handler registers controls through the bound
    // fields.
    created();
}

TMainForm::~TMainForm()
{
    // The global is cleared only while it still refers to this window, so destroying an older
    // instance does not wipe the pointer to a newer one.
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

void TMainForm::FormCreate(QObject*)
{
    SyncEnabled = true;
    // Stays empty until ReadConfiguration supplies the configured name.
    HelpFileName = "";
    SetMinTrackSize(MinTrackWidth, MinTrackHeight);
    // Needs the controls at their designed bounds, since these become the starting point for later
    // resizing.
    registerSizedControls();
}

void TMainForm::registerSizedControls()
{
    // The base is the designed outer size; each control's designed bounds are its registered
    // ones. Right regions, edits, memos and group boxes widen by half the width change; the
    // rows of the perfume details move down and their memos grow by fifths of the height change.
    Sizer = std::make_unique<TSizerData>();
    // Uses the global, which the constructor has already set to this window by the time the
    // creation handler runs.
    Sizer->Attach(MainForm);
    // The four factors are the shares of the window's change that go to left, top, width and
    // height. If the window grows by 100 in width and 50 in height, DBMatComposition (0, 0.2, 0.5,
    // 0.2) keeps its left edge, moves down 10, widens by 50 and gets 10 taller.
    Sizer->Add(SearchField, 0, 0, 0.5, 0);
    Sizer->Add(EditSupplierName, 0, 0, 0.5, 0);
    Sizer->Add(PanelDetail, 0, 0, 0.5, 0);
    Sizer->Add(lblType, 0, 0, 0.5, 0);
    Sizer->Add(DBMatType, 0, 0, 0.5, 0);
    Sizer->Add(DbMatOdour, 0, 0, 0.5, 0.2);
    // The rows from here to the composition memo move down by 0.2, exactly what the odour memo
    // above them gains in height. Changing one factor without the others makes the rows overlap or
    // drift apart.
    Sizer->Add(lblCreator, 0, 0.2, 0, 0);
    Sizer->Add(DbMatCreator, 0, 0.2, 0.5, 0);
    Sizer->Add(lblDesigner, 0, 0.2, 0, 0);
    Sizer->Add(DbMatDesigner, 0, 0.2, 0.5, 0);
    Sizer->Add(lblGlassware, 0, 0.2, 0, 0);
    Sizer->Add(DbMatGlassware, 0, 0.2, 0.5, 0);
    Sizer->Add(lblComposition, 0, 0.2, 0, 0);
    Sizer->Add(DBMatComposition, 0, 0.2, 0.5, 0.2);
    // The shift is 0.4 here because two memos above, odour and composition, have each grown by
    // 0.2.
    Sizer->Add(LabelLiterature, 0, 0.4, 0, 0);
    Sizer->Add(DBMatLiterature, 0, 0.4, 0.5, 0.2);
    // Each group box and its edits share the factor 0.5, so they widen by the same amount and the
    // margin at the right stays as designed.
    Sizer->Add(gbxSales, 0, 0, 0.5, 0);
    Sizer->Add(dbeSalesSupName, 0, 0, 0.5, 0);
    Sizer->Add(dbeSalesSupAddress, 0, 0, 0.5, 0);
    Sizer->Add(dbeSalesSupCity, 0, 0, 0.5, 0);
    Sizer->Add(dbeSalesSupCountry, 0, 0, 0.5, 0);
    Sizer->Add(dbeSalesSupPhone, 0, 0, 0.5, 0);
    Sizer->Add(gbxBrand, 0, 0, 0.5, 0);
    Sizer->Add(dbeBrndSupName, 0, 0, 0.5, 0);
    Sizer->Add(dbeBrndSupAddress, 0, 0, 0.5, 0);
    Sizer->Add(dbeBrndSupCity, 0, 0, 0.5, 0);
    Sizer->Add(dbeBrndSupCountry, 0, 0, 0.5, 0);
    Sizer->Add(dbeBrndSupPhone, 0, 0, 0.5, 0);
    Sizer->Add(SuppliersDetailTabNotebook, 0, 0, 0.5, 0);
    Sizer->Add(DBEditName, 0, 0, 0.5, 0);
    Sizer->Add(DBEditAddress, 0, 0, 0.5, 0);
    Sizer->Add(DBEditCity, 0, 0, 0.5, 0);
    Sizer->Add(DbEditCountry, 0, 0, 0.5, 0);
    Sizer->Add(DBEditPhone, 0, 0, 0.5, 0);
    Sizer->Add(DBMaterialType, 0, 0, 0.5, 0);
    Sizer->Add(DBMaterialName, 0, 0, 0.5, 0);
    Sizer->Add(DBMaterialOdour, 0, 0, 0.5, 0);
    Sizer->Add(dbgPerfume, 0, 0, 0.5, 0);
}

void TMainForm::FormResize(QObject*)
{
    // Sizer is null until FormCreate has run; a resize that arrives earlier is ignored.
    if (Sizer) {
        Sizer->Apply();
    }
}

void TMainForm::ReadConfiguration()
{
    // The file name is derived from the program's directory and base name, so both fields must be
    // set before this call.
    const Configuration config = readConfigurationFile(configurationFileName(ExeDirectory, ExeBaseName));
    // Kept in the window as well, because the index rebuild reads the directory from here.
    DatabasePath = config.DatabasePath;
    // The driver can be set only while the connection is closed.
    MainData->SetConnected(false);
    // Clearing first leaves exactly one parameter however often the configuration is read. The
    // connection is left closed; this method does not reopen it.
    MainData->Params().clear();
    MainData->Params().push_back(config.databaseParam());
    MainData->SetDriverName(CatalogueDriverName);
    HelpFileName = config.HelpFileName;
    ui::Application.SetHelpFile(QString::fromStdString(HelpFileName.str()));
}

// Page 1 is the supplier page, and any other value is treated as the perfume page. After a tab
// click the page is already current; the menu items come here to switch it.
void TMainForm::ShowMainPage(int page)
{
    MainTabNotebook->SetPageIndex(page);
    // The other page's search text is cleared; an edit already empty raises no change.
    if (page == 1) {
        SearchField->SetText(QString());
    } else {
        EditSupplierName->SetText(QString());
    }
    // Comes last so that the record count is read after the change handler of a cleared search
    // field has done its work.
    UpdatePageControls();
}

void TMainForm::UpdatePageControls()
{
    // Read from the notebook and not passed in, so DetailClick can call this method without
    // knowing the page.
    const bool perfumePage = MainTabNotebook->PageIndex() == 0;
    if (perfumePage) {
        PrintButton->SetCaption("&Print Perfume");
        MenuPrintMaterial->SetEnabled(true);
        MenuPrintSupplier->SetEnabled(false);
        lblRecCount->SetCaption(QString::number(qrySelect->RecordCount()));
        HideShowButton->SetEnabled(false);
    } else {
        PrintButton->SetCaption("&Print Supplier");
        MenuPrintMaterial->SetEnabled(false);
        MenuPrintSupplier->SetEnabled(true);
        // The button works on the perfume pane, so it is enabled only while the second detail tab,
        // index 1, is showing.
        HideShowButton->SetEnabled(SuppliersDetailTabNotebook->PageIndex() == 1);
        lblRecCount->SetCaption(QString::number(TableSupplierName->RecordCount()));
    }
    // The jump is made only on the supplier page and only with SyncEnabled on; DetailClick turns
    // it off around its call.
    if (SyncEnabled && !perfumePage) {
        syncSupplierList();
    }
    if (!perfumePage) {
        // The caption names what a click will do, not the present state: a visible pane gives
        // "Hide details".
        HideShowButton->SetCaption(TabDetailsMaterial->Visible() ? "Hide details" : "Show details");
    }
    // The search dialog's results go to the perfume list, so the button is disabled on the
    // supplier page.
    SearchButton->SetEnabled(perfumePage);
}

void TMainForm::syncSupplierList()
{
    // The perfume's links run by SupplierID; the first one names the firm to show.
    if (!TableSupLink->Active() || TableSupLink->Eof() || !TableSupplierName->Active()) {
        return;
    }
    const std::int32_t supplierId = TableSupLink->FieldByName("SupplierID")->AsInteger();
    // The lookup by ID needs another index than the list's own. The name is kept here so that the
    // list gets its order back afterwards.
    const std::string nameIndex = TableSupplierName->IndexName();
    TableSupplierName->SetIndexName("");
    TableSupplierName->SetKey();
    TableSupplierName->SetKeyField("ID", static_cast<std::int64_t>(supplierId));
    // The result is not examined: the list's index is put back in the next step whether or not the
    // firm was found.
    TableSupplierName->GotoKey();
    TableSupplierName->SetIndexName(nameIndex);
}

void TMainForm::DetailClick(QObject*)
{
    // Switching a detail tab must refresh the buttons but leave the chosen supplier alone. With
    // the flag on, UpdatePageControls would jump back to the current perfume's first linked firm.
    SyncEnabled = false;
    UpdatePageControls();
    SyncEnabled = true;
}

void TMainForm::MainTabNotebookClick(QObject*)
{
    // The notebook has already changed page when this runs, so its own index is passed on to get
    // the search text cleared and the controls updated.
    ShowMainPage(MainTabNotebook->PageIndex());
}

void TMainForm::Materials1Click(QObject*)
{
    ShowMainPage(0);
}

void TMainForm::Suppliers1Click(QObject*)
{
    ShowMainPage(1);
}

void TMainForm::ExitMenuClick(QObject*)
{
    ui::Application.Terminate();
}

void TMainForm::Contents1Click(QObject*)
{
    // Opens the help file that ReadConfiguration handed to the application.
    ui::Application.HelpContext(0);
}

void TMainForm::About1Click(QObject*)
{
    // AboutBox must have been created by now; there is no null check here.
    AboutBox->ShowModal();
}

void TMainForm::PrintButtonClick(QObject*)
{
    // The button and both print menu items make the same call without naming a page.
    // UpdatePageControls keeps only the menu item of the showing page enabled.
    PrintCurrent();
}

void TMainForm::MenuPrintMaterialClick(QObject*)
{
    PrintCurrent();
}

void TMainForm::MenuPrintSupplierClick(QObject*)
{
    PrintCurrent();
}

void TMainForm::SearchButtonClick(QObject*)
{
    // Execute returns the user's choice once the search window is done, so the hourglass set
    // afterwards covers the query and not the dialog.
    const std::int32_t choice = SearchWindow->Execute();
    ui::Screen.SetCursor(ui::crHourGlass);
    // 1 runs the search by criteria and 2 lists all perfumes; any other value leaves the list as
    // it was.
    if (choice == 1) {
        SelectByCriteria();
    } else if (choice == 2) {
        SelectAllPerfumes();
    }
    ui::Screen.SetCursor(ui::crDefault);
}

void TMainForm::ConfigurePerfumeGrid()
{
    // Only the second column, the name, shows, far wider than the list.
    for (int i = 0; i < dbgPerfume->ColumnCount(); ++i) {
        ui::TColumn* column = dbgPerfume->Columns(i);
        // Columns count from 0, so index 1 is the second. With fewer than two columns in the
        // result, none is left visible.
        if (i == 1) {
            column->SetVisible(true);
            column->SetWidth(1000);
        } else {
            column->SetVisible(false);
        }
    }
    // Set here too because a new result can arrive without a page change, when UpdatePageControls
    // would not run to refresh the count.
    lblRecCount->SetCaption(QString::number(qrySelect->RecordCount()));
}

} // namespace qel::app
