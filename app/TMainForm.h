// TMainForm: the main window: toolbar, menu, the perfume page and the supplier page with their
// lists and details, and the datasets behind them. It owns the catalogue connection MainData.
// Its handlers keep the toolbar and menu in step with the page showing, follow the current
// perfume and supplier, run the quick filter, the supplier name search, record navigation and
// the criteria search. Created first, into the global MainForm; start-up fills its fields.
// Usage: createWindow(MainForm); if (StartUp()) Application.Run();
#pragma once

#include "app/ShortString.h"
#include "app/TSizerData.h"
#include "platform/ui/TForm.h"

#include <memory>
#include <string>

namespace qel::data {
class TDatabase;
class TDataSource;
class TQuery;
class TTable;
} // namespace qel::data

namespace qel::ui {
class TBitBtn;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TMenuItem;
class TPanel;
class TPrintDialog;
class TTabbedNotebook;
} // namespace qel::ui

namespace qel::app {

class TMainForm : public ui::TForm
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Components, as the layout names them.
    ui::TPanel* Panel1 = nullptr;
    ui::TBitBtn* FirstButton = nullptr;
    ui::TBitBtn* PriorButton = nullptr;
    ui::TBitBtn* NextButton = nullptr;
    ui::TBitBtn* LastButton = nullptr;
    ui::TLabel* lblDummy = nullptr;
    ui::TLabel* lblRecCount = nullptr;
    ui::TBitBtn* PrintButton = nullptr;
    ui::TBitBtn* SearchButton = nullptr;
    ui::TImage* ShowBmp = nullptr;
    ui::TImage* HideBmp = nullptr;
    ui::TPanel* Panel2 = nullptr;
    ui::TBitBtn* HideShowButton = nullptr;
    ui::TTabbedNotebook* MainTabNotebook = nullptr;
    ui::TPanel* PanelList = nullptr;
    ui::TPanel* PanelSearch = nullptr;
    ui::TLabel* SearchLabel = nullptr;
    ui::TEdit* SearchField = nullptr;
    ui::TPanel* PanelDetail = nullptr;
    ui::TTabbedNotebook* DetailTabNotebook = nullptr;
    ui::TLabel* lblID = nullptr;
    ui::TLabel* lblType = nullptr;
    ui::TLabel* Label5 = nullptr;
    ui::TLabel* lblOdour = nullptr;
    ui::TLabel* lblCreator = nullptr;
    ui::TLabel* lblDesigner = nullptr;
    ui::TLabel* lblGlassware = nullptr;
    ui::TLabel* lblComposition = nullptr;
    ui::TLabel* LabelLiterature = nullptr;
    ui::TDBEdit* DBMatID = nullptr;
    ui::TDBEdit* DBMatType = nullptr;
    ui::TDBEdit* DbMatName = nullptr;
    ui::TDBMemo* DBMatComposition = nullptr;
    ui::TDBMemo* DBMatLiterature = nullptr;
    ui::TDBMemo* DbMatOdour = nullptr;
    ui::TDBEdit* DbMatCreator = nullptr;
    ui::TDBEdit* DbMatDesigner = nullptr;
    ui::TDBEdit* DbMatGlassware = nullptr;
    ui::TGroupBox* gbxBrand = nullptr;
    ui::TLabel* lblBrndSupName = nullptr;
    ui::TLabel* lblBrndSupAddress = nullptr;
    ui::TLabel* lblBrndSupCity = nullptr;
    ui::TLabel* lblBrndSupCountry = nullptr;
    ui::TLabel* lblBrndSupPhone = nullptr;
    ui::TDBEdit* dbeBrndSupName = nullptr;
    ui::TDBEdit* dbeBrndSupAddress = nullptr;
    ui::TDBEdit* dbeBrndSupCity = nullptr;
    ui::TDBEdit* dbeBrndSupCountry = nullptr;
    ui::TDBEdit* dbeBrndSupPhone = nullptr;
    ui::TGroupBox* gbxSales = nullptr;
    ui::TLabel* lblSalesSupName = nullptr;
    ui::TLabel* lblSalesSupAddress = nullptr;
    ui::TLabel* lblSalesSupCity = nullptr;
    ui::TLabel* lblSalesSupCountry = nullptr;
    ui::TLabel* lblSalesSupPhone = nullptr;
    ui::TDBEdit* dbeSalesSupName = nullptr;
    ui::TDBEdit* dbeSalesSupAddress = nullptr;
    ui::TDBEdit* dbeSalesSupCity = nullptr;
    ui::TDBEdit* dbeSalesSupCountry = nullptr;
    ui::TDBEdit* dbeSalesSupPhone = nullptr;
    ui::TDBGrid* dbgPerfume = nullptr;
    ui::TPanel* PanelSuppliersList = nullptr;
    ui::TPanel* Panel4 = nullptr;
    ui::TLabel* LabelSearchSupplier = nullptr;
    ui::TEdit* EditSupplierName = nullptr;
    ui::TDBGrid* DBGrid1 = nullptr;
    ui::TTabbedNotebook* SuppliersDetailTabNotebook = nullptr;
    ui::TLabel* Label7 = nullptr;
    ui::TLabel* Label8 = nullptr;
    ui::TLabel* Label13 = nullptr;
    ui::TLabel* Label14 = nullptr;
    ui::TLabel* Label15 = nullptr;
    ui::TDBEdit* DBEditName = nullptr;
    ui::TDBEdit* DBEditAddress = nullptr;
    ui::TDBEdit* DBEditCity = nullptr;
    ui::TDBEdit* DbEditCountry = nullptr;
    ui::TDBEdit* DBEditPhone = nullptr;
    ui::TDBGrid* MaterialGrid2 = nullptr;
    ui::TTabbedNotebook* TabDetailsMaterial = nullptr;
    ui::TLabel* Label17 = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TLabel* Label24 = nullptr;
    ui::TDBEdit* DBMaterialType = nullptr;
    ui::TDBEdit* DBMaterialName = nullptr;
    ui::TDBEdit* DBMaterialOdour = nullptr;
    ui::TMainMenu* MainMenu = nullptr;
    ui::TMenuItem* File1 = nullptr;
    ui::TMenuItem* ExitMenu = nullptr;
    ui::TMenuItem* ControlMenu = nullptr;
    ui::TMenuItem* Materials1 = nullptr;
    ui::TMenuItem* Suppliers1 = nullptr;
    ui::TMenuItem* ReportMenu = nullptr;
    ui::TMenuItem* MenuPrintMaterial = nullptr;
    ui::TMenuItem* MenuPrintSupplier = nullptr;
    ui::TMenuItem* HelpMenu = nullptr;
    ui::TMenuItem* Contents1 = nullptr;
    ui::TMenuItem* N1 = nullptr;
    ui::TMenuItem* About1 = nullptr;
    data::TDatabase* MainData = nullptr;
    data::TTable* TableSupLink = nullptr;
    data::TTable* TableSinon = nullptr;
    data::TTable* TableMaterial = nullptr;
    data::TTable* TableSupLink2 = nullptr;
    data::TTable* TableSupplierName = nullptr;
    data::TQuery* qrySelect = nullptr;
    data::TQuery* qryBrand = nullptr;
    data::TQuery* qrySales = nullptr;
    data::TQuery* qrySupLink = nullptr;
    data::TDataSource* SourceSelect = nullptr;
    data::TDataSource* SourceMaterial = nullptr;
    data::TDataSource* SourceBrand = nullptr;
    data::TDataSource* SourceSales = nullptr;
    data::TDataSource* SourceSupplierName = nullptr;
    data::TDataSource* SourcePerfumeDetail = nullptr;
    ui::TPrintDialog* MainPrintDialog = nullptr;

    // The program's own fields.
    ShortString<80> DatabasePath;
    ShortString<80> ExeDirectory;
    ShortString<40> ExeBaseName;
    ShortString<80> HelpFileName;
    bool SyncEnabled = true;
    // The proportional layout of the registered controls, applied on every change of size.
    std::unique_ptr<TSizerData> Sizer;

    // Page logic.
    void ShowMainPage(int page);
    void UpdatePageControls();
    // The perfume list's columns and record count after every run of its statement.
    void ConfigurePerfumeGrid();
    // Reads the configuration file and points MainData at the catalogue directory.
    void ReadConfiguration();
    // Moves the supplier list to the supplier nearest to the search text (unless SyncEnabled is off).
    void LocateSupplierName();
    // Hides or shows the perfume pane of the supplier page.
    void ToggleDetails();

    // Handlers bound by the layout.
    void FormCreate(QObject* Sender);
    void FormResize(QObject* Sender);
    void MainTabNotebookClick(QObject* Sender);
    void DetailClick(QObject* Sender);
    void Materials1Click(QObject* Sender);
    void Suppliers1Click(QObject* Sender);
    void ExitMenuClick(QObject* Sender);
    void Contents1Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void FirstButtonClick(QObject* Sender);
    void PriorButtonClick(QObject* Sender);
    void NextButtonClick(QObject* Sender);
    void LastButtonClick(QObject* Sender);
    void PrintButtonClick(QObject* Sender);
    void MenuPrintMaterialClick(QObject* Sender);
    void MenuPrintSupplierClick(QObject* Sender);
    void SearchButtonClick(QObject* Sender);
    void HideShowButtonClick(QObject* Sender);
    void SearchFieldChange(QObject* Sender);
    void EditSupplierNameChange(QObject* Sender);
    void qrySelectAfterScroll(data::TDataSet* DataSet);
    void TableSupplierNameAfterScroll(data::TDataSet* DataSet);

private:
    // Creates Sizer and registers the controls that follow the window's size.
    void registerSizedControls();
    // The supplier-list jump to the current perfume's first linked firm.
    void syncSupplierList();
};

extern TMainForm* MainForm;

} // namespace qel::app
