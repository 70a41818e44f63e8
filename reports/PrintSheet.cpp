// PrintSheet: the common print request.
#include "reports/PrintSheet.h"

#include "app/TMainForm.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TPrintDialog.h"
#include "platform/ui/TPrinter.h"

#include <cstdint>
#include <string>

namespace qel::reports {

namespace {

// Runs one report for the current record of a key table, as a preview or on paper. The road is
// picked once per request by IsWindowsNT, from the platform identifier that the local version
// query reports. That answer is fixed unless the shared override is set, and the override stays in
// force until it is replaced.
constexpr unsigned VER_PLATFORM_WIN32_NT = 2;

std::optional<unsigned>& platformIdOverride()
{
    static std::optional<unsigned> id;
    return id;
}

// The version record of the version query: five 32-bit members and a 128-character text.
struct OSVERSIONINFOA
{
    std::uint32_t dwOSVersionInfoSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformId;
    char szCSDVersion[128];
};
// Five members of 4 bytes and 128 characters make 20 + 128 = 148, with no padding.
static_assert(sizeof(OSVERSIONINFOA) == 148);

// This system answers as the NT family does.
bool GetVersionExA(OSVERSIONINFOA* info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        return false;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformId = platformIdOverride().value_or(VER_PLATFORM_WIN32_NT);
    info->szCSDVersion[0] = '\0';
    return true;
}

} // namespace

bool IsWindowsNT()
{
    OSVERSIONINFOA info {};
    // The query refuses a record whose size is not filled in. The zeroed record would then keep
    // platform identifier 0, which counts as not NT.
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    GetVersionExA(&info); // its own result is not looked at
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

void setPlatformIdForTests(std::optional<unsigned> platformId)
{
    platformIdOverride() = platformId;
}

void runPrintSheet(report::TQuickRep& report,
                   const std::vector<data::TTable*>& openOrder,
                   data::TTable& master,
                   data::TDataSet& keySource)
{
    const bool previewRoad = IsWindowsNT();
    ui::TPrintDialog* dialog = app::MainForm->MainPrintDialog;
    if (!previewRoad) {
        if (!dialog->Execute()) {
            return;
        }
        report.PrinterSettings().PrinterIndex = ui::Printer().PrinterIndex();
    }
    for (data::TTable* table : openOrder) {
        table->Open();
    }
    const std::string key = std::to_string(keySource.FieldByName("ID")->AsInteger());
    // Equal lower and upper bounds leave just the records with that key: an ID of 42 gives the
    // range "42" to "42".
    master.SetRange({ key }, { key });
    master.First();
    if (previewRoad) {
        report.Preview();
    } else {
        // Copies are separate runs of the report: 3 copies call Print three times, and a count of
        // 0 prints nothing.
        const int copies = dialog->Copies();
        for (int i = 0; i < copies; ++i) {
            report.Print();
        }
    }
    for (data::TTable* table : openOrder) {
        table->Close();
    }
}

} // namespace qel::reports
