// ReportControls: the report classes as layout classes, so a report form's layout file
// (forms/FORMAT.md, "Report layouts") names them: TQuickRep, holding bands (TQRBand,
// TQRChildBand, TQRSubDetail), each holding elements (TQRLabel, TQRDBText, TQRSysData,
// TQRShape). Measures are millimetres and may have fractions.
// Usage: qel::ui::ControlRegistry::instance().include(&registerReportControls); load(...);
#pragma once

namespace qel::ui {
class ControlRegistry;
}

namespace qel::report {

void registerReportControls(ui::ControlRegistry& registry);

} // namespace qel::report
