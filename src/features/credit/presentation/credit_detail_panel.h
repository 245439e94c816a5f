#pragma once

#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

class IconView;
class QLabel;
class QPushButton;

// The detail panel of the selected case: six details, the five-step process timeline and the
// stage buttons the user's role may use. It only shows; the buttons are reported through
// actionRequested and carried out by whoever owns the screen.
class CreditDetailPanel : public QFrame {
    Q_OBJECT
public:
    explicit CreditDetailPanel(QWidget* parent = nullptr);

    // Shows `creditCase`; the buttons follow `permissions`, and the loan documents and
    // resolutions of the "credit-status" module are offered when `loanStatusModule`.
    void setCase(const CreditCase& creditCase, const CreditPermissions& permissions,
                 bool loanStatusModule);
    const CreditCase& shownCase() const { return m_case; }

signals:
    void closeRequested();
    // "advance", "back", "debt-confession", "malparado" or "revert".
    void actionRequested(const QString& action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Step {
        IconView* icon = nullptr;
        QLabel* text = nullptr;
    };

    void paintSteps();

    CreditCase m_case;
    QLabel* m_title = nullptr;
    QHash<QString, QLabel*> m_details;
    QList<Step> m_steps;
    QHash<QString, QPushButton*> m_buttons;
};
