#pragma once

#include <QRect>
#include <QString>

#include <memory>

class DataTable;
class QMenu;
class QWidget;

// A row command as the table paints it: found by its name and clicked where it is drawn, as the
// user clicks it.
class PaintedAction {
public:
    PaintedAction(DataTable* table, int viewRow, QString name, QString toolTip);

    const QString& toolTip() const { return m_toolTip; }
    bool isEnabled() const;
    // Where the button is drawn in the view's viewport, after scrolling its row into view.
    QRect rect() const;
    // A left click in the middle of the painted button.
    void click() const;

private:
    DataTable* m_table;
    int m_row;
    QString m_name;
    QString m_toolTip;
};

// The painted button `name` of a view row ("data-table-more" for the menu button); null when the
// row shows no such button.
std::shared_ptr<PaintedAction> paintedAction(DataTable* table, int viewRow, const QString& name);
// The same, in whichever table under `scope` shows it.
std::shared_ptr<PaintedAction> findPaintedAction(QWidget* scope, int viewRow, const QString& name);
// Clicks a row's menu button and returns the menu it opened; null when none opened.
QMenu* openPaintedMenu(DataTable* table, int viewRow);
