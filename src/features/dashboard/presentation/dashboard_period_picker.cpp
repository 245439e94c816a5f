/*
 * Runs a modal dialog for choosing a dashboard period, built around the DashboardPeriodSelection
 * in m_selection. Preset chips accept their period at once. Otherwise the arrows move the visible
 * month, and each tap on a day in the 42 cell grid goes to m_selection.tap and then refresh, which
 * rewrites the month title, every cell's date and the selection label. Apply accepts
 * m_selection.period() and Cancel rejects; both accepting paths go through choose, the only place
 * m_chosen is set. pickDashboardPeriod presents the dialog and returns its choice, and anchor
 * places the dialog against the host window each time it is shown.
 */
#include "features/dashboard/presentation/dashboard_period_picker.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the content width, not counting the shadow room: seven 40 wide cells with 2 between them
// take 292, and the 18 side margins bring that to 328, which fits.
constexpr int kPickerWidth = 340;
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 35; // the cells are 1.15 times as wide as high

} // namespace

// One day of the month grid, or an empty cell before the 1st.
class DashboardPeriodPicker::DayCell : public QAbstractButton {
public:
    // A tap refreshes the whole grid rather than this cell, since one tap can change the marks of
    // many days.
    DayCell(DashboardPeriodPicker* picker, QWidget* parent)
        : QAbstractButton(parent), m_picker(picker) {
        setFixedSize(kCellWidth, kCellHeight);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_date.isValid()) {
                m_picker->m_selection.tap(m_date);
                m_picker->refresh();
            }
        });
    }
    // An invalid date makes a blank, disabled cell with no name or text; a valid one is named
    // after its day, as dashboard-day-15.
    void setDate(QDate date) {
        m_date = date;
        setObjectName(date.isValid() ? QStringLiteral("dashboard-day-%1").arg(date.day())
                                     : QString());
        setEnabled(date.isValid());
        setText(date.isValid() ? QString::number(date.day()) : QString());
        update();
    }
    QDate date() const { return m_date; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_date.isValid()) {
            return;
        }
        const ThemeTokens& t = activeTokens();
        const QColor primary = t.scheme.primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 2 pixel inset leaves a gap between neighbouring marks, so a run of inside days shows
        // as separate rounded cells.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const auto mark = m_picker->m_selection.mark(m_date);
        QFont font = this->font();
        font.setPixelSize(13);
        QColor ink = t.ink;
        // An endpoint gets the solid primary fill and bold on-primary text, and no today outline.
        // Inside days get a 16 % tint, and today's outline is drawn over inside or plain days
        // only.
        if (mark == DashboardPeriodSelection::DayMark::endpoint) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(primary);
            painter.drawRoundedRect(box, 10, 10);
            font.setWeight(QFont::Bold);
            ink = t.scheme.onPrimary;
        } else {
            if (mark == DashboardPeriodSelection::DayMark::inside) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(withOpacity(primary, 0.16));
                painter.drawRoundedRect(box, 10, 10);
            }
            if (m_date == m_picker->m_today) {
                painter.setPen(QPen(primary, 1.2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(box, 10, 10);
            }
        }
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    DashboardPeriodPicker* m_picker;
    QDate m_date;
};

DashboardPeriodPicker::DashboardPeriodPicker(const DialogContext& context,
                                             const DashboardPeriod& initial, QDate today)
    : KitDialog(context, true), m_selection(initial), m_today(today) {
    setObjectName(QStringLiteral("dashboard-period-picker"));
    setBarrierOpacity(0.18);
    const ThemeTokens& t = activeTokens();
    auto* panel = new DialogPanel(20, t.elevated, t.scheme.outlineVariant, this);
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(12);

    auto* presets = new QWidget(inner);
    auto* chips = new WrapLayout(presets, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    const QList<DashboardPreset> choices = dashboardPresets(today);
    for (int i = 0; i < choices.size(); ++i) {
        auto* chip = new QPushButton(choices[i].label, presets);
        chip->setObjectName(QStringLiteral("dashboard-preset-%1").arg(i));
        chip->setProperty("kind", "outlined");
        chip->setCursor(Qt::PointingHandCursor);
        // Each chip captures its own copy of the preset period and accepts it directly, without
        // Apply.
        const DashboardPeriod period = choices[i].period;
        connect(chip, &QPushButton::clicked, this, [this, period] { choose(period); });
        chips->addWidget(chip);
    }
    column->addWidget(presets);

    auto* separator = new QFrame(inner);
    separator->setFrameShape(QFrame::HLine);
    separator->setFixedHeight(1);
    separator->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(t.scheme.outlineVariant.name()));
    column->addWidget(separator);

    auto* monthLine = new QHBoxLayout();
    const auto arrow = [&](const QString& icon, const QString& tip, const QString& name) {
        auto* button = new QToolButton(inner);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setIcon(iconOf(fluentIcon(icon), t.ink2, 18));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    QToolButton* previous =
        arrow(QStringLiteral("ChevronLeft20Regular"), QStringLiteral("Mês anterior"),
              QStringLiteral("dashboard-picker-previous"));
    QToolButton* next =
        arrow(QStringLiteral("ChevronRight20Regular"), QStringLiteral("Mês seguinte"),
              QStringLiteral("dashboard-picker-next"));
    m_month = kitLabel(QString(), 15, 700, t.ink, Qt::AlignCenter, std::nullopt, inner);
    m_month->setObjectName(QStringLiteral("dashboard-picker-month"));
    monthLine->addWidget(previous);
    monthLine->addWidget(m_month, 1);
    monthLine->addWidget(next);
    column->addLayout(monthLine);
    connect(previous, &QToolButton::clicked, this, [this] {
        m_selection.previousMonth();
        refresh();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        m_selection.nextMonth();
        refresh();
    });

    auto* grid = new QGridLayout();
    grid->setSpacing(0);
    grid->setHorizontalSpacing(2);
    const QStringList initials{"S", "T", "Q", "Q", "S", "S", "D"};
    for (int c = 0; c < 7; ++c) {
        grid->addWidget(
            kitLabel(initials[c], 12, 600, t.muted, Qt::AlignCenter, std::nullopt, inner), 0, c);
    }
    // Six rows of seven fit any month: the latest a 1st can fall is the seventh column, and 6
    // blanks plus 31 days need 37 cells. Cell i sits at row 1 + i / 7, below the initials, and
    // column i % 7, so cell 9 is in row 2, column 2.
    for (int i = 0; i < 42; ++i) {
        auto* cell = new DayCell(this, inner);
        m_cells.append(cell);
        grid->addWidget(cell, 1 + i / 7, i % 7);
    }
    column->addLayout(grid);

    m_label =
        kitLabel(QString(), 13, 600, t.ink2, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, inner);
    m_label->setObjectName(QStringLiteral("dashboard-picker-label"));
    column->addWidget(m_label);

    auto* actions = new EqualButtonGroup(WrapAlignment::end, inner);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), inner);
    cancel->setObjectName(QStringLiteral("dashboard-picker-cancel"));
    cancel->setProperty("kind", "subtle");
    auto* apply = new QPushButton(QStringLiteral("Aplicar"), inner);
    apply->setObjectName(QStringLiteral("dashboard-picker-apply"));
    apply->setProperty("kind", "filled");
    actions->addButton(cancel);
    actions->addButton(apply);
    column->addWidget(actions);
    // Rejecting leaves m_chosen untouched.
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(apply, &QPushButton::clicked, this, [this] { choose(m_selection.period()); });

    panel->content()->addWidget(inner);
    const QMargins room = DialogPanel::shadowRoom();
    panel->setFixedWidth(kPickerWidth + room.left() + room.right());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // The first refresh fills the grid and labels for the initial selection before the dialog is
    // ever shown.
    refresh();
}

void DashboardPeriodPicker::choose(const DashboardPeriod& period) {
    m_chosen = period;
    done(QDialog::Accepted);
}

void DashboardPeriodPicker::refresh() {
    const QDate first = m_selection.visible();
    // The month number indexes the names from 0, so March reads entry 2.
    m_month->setText(dashboardMonthNames().at(first.month() - 1) + QLatin1Char(' ') +
                     QString::number(first.year()));
    const int blanks = leadingBlankDays(first);
    for (int i = 0; i < m_cells.size(); ++i) {
        // Cells before the first day and after the last one get an invalid date. With 3 blanks,
        // cell 3 is day 1, and in a 30 day month cell 32 is day 30 and cell 33 is blank.
        const int day = i - blanks + 1;
        m_cells[i]->setDate(day >= 1 && day <= first.daysInMonth() ? first.addDays(day - 1)
                                                                   : QDate());
    }
    m_label->setText(m_selection.label());
}

// Clicks the cell showing that day, so the tap takes the same path as a user's. A day outside the
// visible month finds no cell and returns false.
bool DashboardPeriodPicker::tapDay(QDate day) {
    for (DayCell* cell : m_cells) {
        if (cell->date() == day) {
            cell->click();
            return true;
        }
    }
    return false;
}

QString DashboardPeriodPicker::monthTitle() const {
    return m_month->text();
}

QString DashboardPeriodPicker::selectionLabel() const {
    return m_label->text();
}

void DashboardPeriodPicker::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    // The dialog is anchored again on every show, after the base class has handled the event.
    anchor();
}

void DashboardPeriodPicker::anchor() {
    // The top right of the window: 24 from its right edge and 140 from its top.
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    if (host == nullptr) {
        return;
    }
    const QMargins room = DialogPanel::shadowRoom();
    const QPoint topRight = host->mapToGlobal(QPoint(host->width(), 0));
    // Both candidates allow for the shadow room, so it is the visible panel that is placed. Its
    // right edge sits 24 in from the host's right, unless that would bring its left edge nearer
    // than 16 to the host's left; then max keeps it at 16.
    const int x = std::max(host->mapToGlobal(QPoint(16, 0)).x() - room.left(),
                           topRight.x() - 24 - width() + room.right());
    // The shadow room above the panel is subtracted so the panel itself starts 140 down.
    move(x, topRight.y() + 140 - room.top());
}

QCoro::Task<std::optional<DashboardPeriod>>
pickDashboardPeriod(DialogContext context, DashboardPeriod initial, QDate today) {
    // The QPointer turns null if the dialog is deleted while presentDialog is awaited, and that
    // case returns no period.
    QPointer<DashboardPeriodPicker> picker(new DashboardPeriodPicker(context, initial, today));
    co_await presentDialog(picker);
    if (!picker) {
        co_return std::nullopt;
    }
    // Otherwise the result is whatever chosen() reports, and m_chosen was set only if choose ran.
    co_return picker->chosen();
}
