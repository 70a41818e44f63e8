// TestApplication: the one QApplication of a test executable (offscreen), made before the first
// test and kept to the end, plus small helpers to write layout files for a test.
// Usage: link support/TestApplication.cpp; in a test: auto path = writeLayout(dir, "x.json", json);
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace qel::ui::uitest {

// Writes text into dir/name and returns the file's path.
QString writeLayout(const QTemporaryDir& dir, const QString& name, const std::string& text);

// Writes a PNG of the given size (two halves of different colours when twoHalves) and
// returns its path.
QString writePicture(const QTemporaryDir& dir, const QString& name, int width, int height, bool twoHalves);

// A parameterised case's name from its description: letters and digits kept, the rest '_'.
std::string caseName(const std::string& what);

} // namespace qel::ui::uitest
