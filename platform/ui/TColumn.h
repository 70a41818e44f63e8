// TColumn: one column of a TDBGrid: the field it shows, its title, width, alignment and
// visibility. Changes show in the grid at once. A width of 0 leaves the column unseen.
// Usage: grid->Columns(1)->SetWidth(1000); grid->Columns(1)->SetAlignment(Qt::AlignCenter);
#pragma once

#include <QString>

#include <string>

namespace qel::ui {

class TDBGrid;

class TColumn
{
public:
    TColumn(TDBGrid* grid, int index, std::string fieldName);

    int Index() const { return m_index; }
    const std::string& FieldName() const { return m_fieldName; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    int Width() const { return m_width; }
    void SetWidth(int width);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

private:
    TDBGrid* m_grid;
    int m_index;
    std::string m_fieldName;
    QString m_title;
    int m_width = 64;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_visible = true;
};

} // namespace qel::ui
