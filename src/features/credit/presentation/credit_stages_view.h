#pragma once

#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppDropdownBox;
class CreditCaseTableModel;
class CreditDetailPanel;
class DataTable;
class IconView;
class MetricTile;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class Repository;

// The screen of the seven credit stage modules. One instance serves every stage key: a new key
// clears the filters and reloads the same controller, whose cases stay listed until the new
// module's replies arrive. The screen stays built; a change of the controller sets texts, resets
// the list models when their rows changed and moves the detail panel.
//
// It shows and selects; the stage operations (the editors, forms, actions, documents and
// reports) are carried out by the shell, which connects to createRequested, actionRequested and
// reportRequested.
class CreditStagesView : public QWidget {
    Q_OBJECT
public:
    // From this width the detail panel stands above the list, below it under this width.
    static constexpr int kWideLayout = 900;

    CreditStagesView(const QString& stageKey, Repository& repository, const QString& role,
                     QWidget* parent = nullptr);
    ~CreditStagesView() override;

    const QString& stageKey() const { return m_stageKey; }
    void setStageKey(const QString& stageKey);
    const QString& role() const { return m_role; }
    // Permissions are read afresh from the role at every test.
    void setRole(const QString& role);
    CreditPermissions permissions() const { return CreditPermissions{m_role}; }

    CreditStagesController& controller() { return *m_controller; }
    // Starts a load of the module (the retry buttons do the same).
    void reload();
    // Empties the search field and the status filter.
    void clearFilters();
    // Where the detail panel stands: true when above the list.
    bool detailAboveList() const { return m_detailAbove; }

signals:
    // The header's create button.
    void createRequested();
    // A case's operation: "edit", the row menu's entries ("advance", "repay", "cancel",
    // "reverse", "archive" and the document kinds) and the detail panel's "advance", "back",
    // "debt-confession", "malparado" and "revert".
    void actionRequested(const QString& action, const CreditCase& creditCase);
    // The credit report of these loans: the visible ones ("Gerar relatório") or one row's.
    void reportRequested(const QList<CreditCase>& cases);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ListCard;

    void buildHeader(QVBoxLayout* column);
    void buildTiles(QVBoxLayout* column);
    ListCard* buildCard(bool loans);
    void showStage();
    void fillStatusChoices();
    void sync();
    void updateLines();
    void placeDetail();
    void arrangeTiles();
    void arrangeControls(ListCard* list, bool narrow);
    void openRowMenu(const CreditCase& creditCase, const QString& name);
    ListCard* activeCard() const;

    QString m_stageKey;
    QString m_role;
    QPointer<CreditStagesController> m_controller;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_iconTile = nullptr;
    IconView* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_create = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    QList<MetricTile*> m_tiles;
    int m_tileColumns = 0;
    ListCard* m_requests = nullptr;
    ListCard* m_loans = nullptr;
    CreditDetailPanel* m_detail = nullptr;
    bool m_detailAbove = true;

    // The cases whose "LINHA" texts are kept, and those texts by case identifier.
    QList<CreditCase> m_linesOf;
    QHash<QString, QString> m_lines;
};
