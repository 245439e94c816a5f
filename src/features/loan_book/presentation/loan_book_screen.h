#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class DataTable;
class MetricTile;
class QAbstractItemModel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QVBoxLayout;
class QWidget;

// The parts both loan book screens are built from, so that they look and behave alike.

QPushButton* loanBookButton(const QString& text, const QString& name, const QString& kind);

struct LoanBookTile {
    const char* name;
    QString label;
    const char* icon;
    std::optional<QColor> color; // none: the theme's primary colour, following it
};
// The figure tiles (220 wide) in a wrapping line; `tiles` receives them in order.
QWidget* loanBookTiles(const QString& name, const QList<LoanBookTile>& specs,
                       QList<MetricTile*>& tiles);

// A search field 280 wide with a search icon that follows the theme.
QLineEdit* loanBookSearch(const QString& name, const QString& placeholder);

// A field with its label above it in small type (the label is named after the field, with
// "-label").
QWidget* loanBookLabelled(const QString& label, QWidget* field);

// The filter controls in a wrapping line, their bottoms on one line (a labelled field stands
// taller than a button).
QWidget* loanBookFilters(const QString& name, const QList<QWidget*>& controls);

// The table at most 1100 wide, centred in the column; `filter`, when given, has `model` as its
// source and stands between it and the view.
DataTable* addLoanBookTable(QVBoxLayout* column, QAbstractItemModel* model, const QString& name,
                            const QList<int>& widths, QSortFilterProxyModel* filter = nullptr);
