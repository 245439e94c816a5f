#pragma once

#include "features/credit/domain/guarantee_item.h"

#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AppDropdownBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One guarantee's card of the editor: its number, its remove button and its five inputs.
class GuaranteeCard : public QFrame {
    Q_OBJECT
public:
    explicit GuaranteeCard(QWidget* parent = nullptr);

    QLabel* title = nullptr;
    QToolButton* remove = nullptr;
    AppDropdownBox* type = nullptr;
    QLineEdit* description = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* registration = nullptr;
    QLineEdit* owner = nullptr;
    QLabel* descriptionError = nullptr;
    QLabel* valueError = nullptr;

    // The inputs in order; they flow into as many equal columns as the width holds.
    void setFields(QGridLayout* grid, const QList<QWidget*>& fields);
    int columns() const { return m_columns; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFields(int columns);

    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_fields;
    int m_columns = 0;
};

// The editable list of verified guarantees of a financial analysis: one card per row of the
// form's list, which it changes in place (typing updates its row, adding and removing change the
// list). Between 1 and 20 rows. It neither loads nor sends anything; the form asks it to
// validate when the user confirms.
class GuaranteeListEditor : public QWidget {
    Q_OBJECT
public:
    using Drafts = QList<GuaranteeDraft>;

    // `onChanged` runs after a row was added or removed or its type chosen; typing calls nothing.
    // An empty list is given its first row.
    GuaranteeListEditor(std::shared_ptr<Drafts> drafts, std::function<void()> onChanged,
                        QWidget* parent = nullptr);

    const Drafts& drafts() const { return *m_drafts; }
    QList<GuaranteeItem> items() const { return guaranteeItemsOf(*m_drafts); }
    QList<GuaranteeCard*> cards() const { return m_cards; }
    QPushButton* addButton() const { return m_add; }

    // Checks every row, shows each failure under its input and clears the others; true when
    // all pass.
    bool validate();

    void addGuarantee();
    void removeGuarantee(int index);

private:
    GuaranteeCard* buildCard(const GuaranteeDraft& draft);
    // The row of a card now (rows move up when one above is removed).
    GuaranteeDraft* draftOf(const GuaranteeCard* card);
    void renumber();
    void applyColours();

    std::shared_ptr<Drafts> m_drafts;
    std::function<void()> m_onChanged;
    QLabel* m_heading = nullptr;
    QLabel* m_subtitle = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<GuaranteeCard*> m_cards;
    QPushButton* m_add = nullptr;
};
