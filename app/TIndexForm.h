// TIndexForm: the index rebuild window of start-up. RebuildIndexes deletes the old index and
// validity files of the four catalogue tables in the database directory, mask by mask, then
// adds the nine catalogue indexes one by one, showing the mask or table and the index at work.
// A failure of either phase is reported in an error box, and the result is false.
// Usage: createWindow(IndexForm); IndexForm->Show(); IndexForm->RebuildIndexes(); IndexForm->Hide();
#pragma once

#include "platform/ui/TForm.h"

#include <filesystem>
#include <string>

namespace qel::data {
class TTable;
}

namespace qel::ui {
class TBevel;
class TLabel;
class TPanel;
} // namespace qel::ui

namespace qel::app {

class TIndexForm : public ui::TForm
{
    Q_OBJECT
public:
    explicit TIndexForm(QWidget* parent = nullptr);

    ui::TBevel* Bevel1 = nullptr;
    ui::TLabel* IndexLabel = nullptr;
    ui::TPanel* IndexPanel = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TLabel* FileNameLabel = nullptr;
    ui::TLabel* Label5 = nullptr;
    ui::TLabel* IndexNameLabel = nullptr;
    data::TTable* Table = nullptr;

    // Reads DatabasePath from the main window. True when all nine indexes were added.
    bool RebuildIndexes();

private:
    void showProgress();
};

extern TIndexForm* IndexForm;

// Deletes the files in dir named after a catalogue table (MATERIAL, SUPPLIER, MATSUPP, SYNON)
// whose extension matches mask ("*.px", "*.x??": '?' is any one character), all without regard
// to case. A read-only file, and the files of a table that another holder has open, are left
// in place. Throws std::filesystem::filesystem_error when the directory cannot be listed.
void deleteCatalogueIndexFiles(const std::filesystem::path& dir, const std::string& mask);

} // namespace qel::app
