#pragma once

#include "kit/dialog_host.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class QCalendarWidget;
class QLineEdit;

// The calendar date of an ISO-8601 date or date-time text as written (2024-03-05T23:30:00Z is
// 5 March), or none when the text is neither.
std::optional<QDate> readIsoDate(const QString& text);

// A date typed for display: d/m/yyyy (day and month of one or two digits, overflowing into the
// following months: 31/02/2025 is 3 March 2025), else an ISO-8601 date or date-time; none
// otherwise.
std::optional<QDate> parseDisplayDate(const QString& text);

// The calendar date picker: `helpText` over a calendar limited to first..last, with "Cancelar"
// and "Seleccionar". Escape cancels; a click outside does nothing.
class DatePickerDialog : public KitDialog {
    Q_OBJECT
public:
    DatePickerDialog(const DialogContext& context, QDate initial, QDate first, QDate last,
                     const QString& helpText);

    QCalendarWidget* calendar() const { return m_calendar; }
    std::optional<QDate> chosen() const { return m_chosen; }

private:
    QCalendarWidget* m_calendar;
    std::optional<QDate> m_chosen;
};

// Shows the picker and completes with the chosen date, or none when it was cancelled. The
// initial date is kept inside first..last.
QCoro::Task<std::optional<QDate>> showDatePicker(DialogContext context, QDate initial, QDate first,
                                                 QDate last, QString helpText = {});

// Opens the picker for a display-date input and writes the chosen date into it as dd/MM/yyyy.
// The range is 1 January 1900 to 1 January of the current year plus 30 unless given; the picker
// starts on the input's date, else today. Completes when the picker closes; an input gone
// meanwhile is left alone.
QCoro::Task<> pickDateInto(DialogContext context, QLineEdit* controller,
                           std::optional<QDate> firstDate = std::nullopt,
                           std::optional<QDate> lastDate = std::nullopt);
