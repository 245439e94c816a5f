/*
 * Reads dates typed as day/month/year or as ISO text, and offers a modal calendar dialog for
 * choosing one. parseDisplayDate tries the day/month/year form and falls back to readIsoDate.
 * pickDateInto reads a line edit's text through parseDisplayDate to set where the calendar starts,
 * then awaits showDatePicker, which presents a DatePickerDialog. The dialog stores the date in
 * m_chosen when Seleccionar is pressed or a day is activated, and showDatePicker reads it after
 * the dialog closes if the dialog still exists.
 */
#include "kit/date_picker_field.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "core/domain/clock.h"
#include "core/domain/formatters.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Only text that parseIsoDateTime accepts is read. The date then comes from fixed positions of the
// trimmed text: characters 0–3 are the year, 5–6 the month and 8–9 the day, and anything after
// them is ignored.
std::optional<QDate> readIsoDate(const QString& text) {
    if (!parseIsoDateTime(text).isValid()) {
        return std::nullopt;
    }
    const QString written = text.trimmed();
    return QDate(written.left(4).toInt(), written.mid(5, 2).toInt(), written.mid(8, 2).toInt());
}

std::optional<QDate> parseDisplayDate(const QString& text) {
    static const QRegularExpression dayMonthYear(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QString trimmed = text.trimmed();
    const auto match = dayMonthYear.match(trimmed);
    // Text that is not in day/month/year form is tried as ISO text, so both forms are accepted.
    if (!match.hasMatch()) {
        return readIsoDate(trimmed);
    }
    // Calendar arithmetic: month 13 is January of the next year, day 0 the last of the month
    // before, 31 February the 3rd of March.
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    // Year and month are folded into one count of months, so an out-of-range month carries into
    // the year. Day 15, month 13, year 2023 gives 24288 months, which is year 2024, month 1; then
    // 14 days are added to the 1st.
    const int months = match.captured(3).toInt() * 12 + month - 1;
    // Floor division handles the one negative count, -1 from year 0 with month 0, which becomes
    // year -1, month 12, so the month stays within 1–12.
    const int year = months >= 0 ? months / 12 : (months - 11) / 12;
    const QDate date = QDate(year, months - year * 12 + 1, 1).addDays(day - 1);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

DatePickerDialog::DatePickerDialog(const DialogContext& context, QDate initial, QDate first,
                                   QDate last, const QString& helpText)
    : KitDialog(context, true) {
    setObjectName(QStringLiteral("date-picker"));
    const ThemeTokens& t = activeTokens();
    auto* panel = new DialogPanel(22, t.elevated, t.scheme.outlineVariant, this);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    QLabel* help =
        kitLabel(helpText.isEmpty() ? QStringLiteral("Seleccione a data") : helpText, 13, 600,
                 t.scheme.onSurfaceVariant, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    help->setObjectName(QStringLiteral("date-picker-help"));
    column->addWidget(help);

    m_calendar = new QCalendarWidget(panel);
    m_calendar->setObjectName(QStringLiteral("date-picker-calendar"));
    m_calendar->setDateRange(first, last);
    // std::clamp needs its lower bound not above its upper one, so a range given backwards clamps
    // to `first` instead of breaking that rule.
    m_calendar->setSelectedDate(std::clamp(initial, first, std::max(first, last)));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Mozambique));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Weekends in the same ink as the other days; the month arrows from the icon font.
    QTextCharFormat weekend;
    weekend.setForeground(t.ink);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // The month arrows are found by Qt's internal object names; if one is not found, its default
    // arrow stays.
    if (auto* previous =
            m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        previous->setIcon(iconOf(fluentIcon(QStringLiteral("ChevronLeft20Regular")), t.ink2, 18));
    }
    if (auto* next = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setIcon(iconOf(fluentIcon(QStringLiteral("ChevronRight20Regular")), t.ink2, 18));
    }
    m_calendar->setMinimumSize(300, 240);
    column->addWidget(m_calendar);

    auto* actions = new EqualButtonGroup(WrapAlignment::end, panel);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancel->setObjectName(QStringLiteral("date-picker-cancel"));
    cancel->setProperty("kind", "subtle");
    auto* select = new QPushButton(QStringLiteral("Seleccionar"), panel);
    select->setObjectName(QStringLiteral("date-picker-select"));
    select->setProperty("kind", "filled");
    actions->addButton(cancel);
    actions->addButton(select);
    column->addWidget(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(select, &QPushButton::clicked, this, [this] {
        m_chosen = m_calendar->selectedDate();
        done(QDialog::Accepted);
    });
    // A double click on a day chooses it, as the button does.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        m_chosen = date;
        done(QDialog::Accepted);
    });
    panel->content()->addLayout(column);
    const QMargins room = DialogPanel::shadowRoom();
    // The shadow margins are added on top, so that the visible panel itself stays 360 pixels wide.
    panel->setFixedWidth(360 + room.left() + room.right());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

QCoro::Task<std::optional<QDate>> showDatePicker(DialogContext context, QDate initial, QDate first,
                                                 QDate last, QString helpText) {
    QPointer<DatePickerDialog> dialog(
        new DatePickerDialog(context, initial, first, last, helpText));
    co_await presentDialog(dialog);
    // The dialog may be deleted while it is shown; the guarded pointer then reads as null, and
    // that is returned as no choice.
    if (!dialog) {
        co_return std::nullopt;
    }
    co_return std::optional<QDate>(dialog->chosen());
}

QCoro::Task<> pickDateInto(DialogContext context, QLineEdit* controller,
                           std::optional<QDate> firstDate, std::optional<QDate> lastDate) {
    // The line edit may be destroyed while the picker is open, so it is written only if this guard
    // still holds it.
    QPointer<QLineEdit> input(controller);
    const QDate today = Clock::today();
    const QDate first = firstDate.value_or(QDate(1900, 1, 1));
    // Without bounds, the range runs from 1900 up to the first day of the year thirty years past
    // the current one.
    const QDate last = lastDate.value_or(QDate(today.year() + 30, 1, 1));
    // Empty or unreadable text starts the calendar on today. The start is clamped into the range
    // the same way the dialog does it.
    const QDate initial = parseDisplayDate(controller->text()).value_or(today);
    const std::optional<QDate> picked = co_await showDatePicker(
        context, std::clamp(initial, first, std::max(first, last)), first, last);
    if (picked && input) {
        input->setText(formatDate(*picked));
        input->deselect();
    }
}
