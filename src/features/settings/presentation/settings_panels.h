#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/settings_category.h"
#include "features/settings/presentation/settings_blocks.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppearancePreview;
class DataTable;
class DocumentPreviewPage;
class FieldGrid;
class InstitutionSettingsView;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsRecordsModel;
class WrapLayout;

// A part of the settings screen that follows the controller: refresh() sets the values that
// changed and leaves the rest (and the focus) alone.
class SettingsPart {
public:
    virtual ~SettingsPart() = default;
    virtual void refresh() = 0;
    // The width changed; the default ignores it.
    virtual void relayout() {}
};

// ---- the shell's parts ----

// One line of text, cut with an ellipsis. A new text only repaints it: its size never depends on
// the text, so a text that follows a typed field does not lay the page out again.
class SettingsLineLabel : public QWidget {
    Q_OBJECT
public:
    SettingsLineLabel(double size, int weight, const QColor& color, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

class SettingsHeaderBar : public QWidget, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsHeaderBar(InstitutionSettingsView& screen, QWidget* parent = nullptr);
    void refresh() override;

private:
    InstitutionSettingsView& m_screen;
    SettingsLineLabel* m_subtitle;
};

class SettingsStatusBar : public QFrame, public SettingsPart {
    Q_OBJECT
public:
    SettingsStatusBar(InstitutionSettingsView& screen, std::function<void()> review,
                      std::function<void()> discard, std::function<void()> save,
                      QWidget* parent = nullptr);
    void refresh() override;

private:
    InstitutionSettingsView& m_screen;
    SettingsBadge* m_changes;
    QPushButton* m_review;
    QPushButton* m_discard;
    QPushButton* m_save;
    QWidget* m_spinner = nullptr;
    std::optional<bool> m_savingShown;
};

// The category search and the categories that pass it: tiles in the wide layout, chips in the
// narrow one. The list is built again only when what it shows changed.
class SettingsNavigation : public QFrame, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsNavigation(InstitutionSettingsView& screen, QWidget* parent = nullptr);
    QLineEdit* search() const { return m_search; }
    void refresh() override;

private:
    struct Entry {
        QString key;
        QPushButton* button;
        QLabel* icon = nullptr;
        QLabel* title = nullptr;
        QWidget* dot = nullptr;
        std::optional<bool> selected = std::nullopt;
    };
    void build(bool wide, const std::vector<const SettingsCategory*>& shown);
    void select(Entry& entry, bool selected);

    InstitutionSettingsView& m_screen;
    QLineEdit* m_search;
    QWidget* m_list = nullptr;
    QWidget* m_footer;
    QString m_shown;
    QList<Entry> m_entries;
};

// One schema section: its fields in a balanced grid. An editor is replaced only when the
// controller's revision rose since it was built; otherwise only its message (and a switch's
// state) follows the working copy.
class SettingsSectionCard : public QFrame, public SettingsPart {
    Q_OBJECT
public:
    SettingsSectionCard(InstitutionSettingsView& screen, const SettingsSection& section,
                        QWidget* parent = nullptr);
    void refresh() override;
    void relayout() override;

private:
    struct Slot {
        const SettingField* field;
        QWidget* holder;
        QPointer<QWidget> editor;
        int revision = -1;
        std::optional<QString> error = std::nullopt;
    };
    void place(Slot& slot);

    InstitutionSettingsView& m_screen;
    FieldGrid* m_grid;
    QList<Slot> m_slots;
};

// Everything the form shows for one category: the appearance preview, the sections and the
// panels of its own.
class SettingsCategoryPanel : public QWidget, public SettingsPart {
    Q_OBJECT
public:
    SettingsCategoryPanel(InstitutionSettingsView& screen, const SettingsCategory& category,
                          QWidget* parent = nullptr);
    void refresh() override;
    void relayout() override;

private:
    void add(QWidget* widget, SettingsPart* part);

    QList<SettingsPart*> m_parts;
};

// ---- the categories' own panels ----

// A record list (branches, signers, templates, accounts) in the shared table.
class SettingsRecordsPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    SettingsRecordsPanel(InstitutionSettingsView& screen, const QString& listKey,
                         const QString& title, const QStringList& columns, const QStringList& keys,
                         bool allowAdd);
    void refresh() override;
    SettingsRecordsModel* model() const { return m_model; }

private:
    InstitutionSettingsView& m_screen;
    QString m_listKey;
    SettingsRecordsModel* m_model;
    DataTable* m_table;
};

class SettingsSequencesPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsSequencesPanel(InstitutionSettingsView& screen);
    void refresh() override;
    SettingsRecordsModel* model() const { return m_model; }

private:
    InstitutionSettingsView& m_screen;
    SettingsRecordsModel* m_model;
    DataTable* m_table;
};

class SettingsWorkflowPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsWorkflowPanel(InstitutionSettingsView& screen);
    void refresh() override;
    SettingsRecordsModel* model() const { return m_model; }
    // The limit as the table shows it: an amount when it reads as a number, else as typed.
    static QString limitText(const QString& limit);

private:
    InstitutionSettingsView& m_screen;
    QWidget* m_badges;
    WrapLayout* m_badgeWrap;
    QStringList m_stages;
    SettingsRecordsModel* m_model;
    DataTable* m_table;
};

class SettingsMessagesPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsMessagesPanel(InstitutionSettingsView& screen);
    void refresh() override;

private:
    void build(const Json& list);

    InstitutionSettingsView& m_screen;
    QWidget* m_cards = nullptr;
    Json m_shown;
    QList<QLabel*> m_rendered;
};

class SettingsAuditPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsAuditPanel(InstitutionSettingsView& screen);
    void refresh() override;
    SettingsRecordsModel* model() const { return m_model; }
    // The newest 100 entries, newest first.
    static Json newestEntries(const Json& audit);

private:
    InstitutionSettingsView& m_screen;
    SettingsRecordsModel* m_model;
    DataTable* m_table;
};

class SettingsDataPanel : public SettingsPanelCard {
    Q_OBJECT
public:
    explicit SettingsDataPanel(InstitutionSettingsView& screen);
};

class SettingsUploadsPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsUploadsPanel(InstitutionSettingsView& screen);
    void refresh() override;
    void relayout() override { refresh(); }

private:
    QWidget* tile(const char* kind, const QString& label);

    InstitutionSettingsView& m_screen;
    QWidget* m_grid = nullptr;
    Json m_shown;
};

class SettingsAppearancePanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsAppearancePanel(InstitutionSettingsView& screen);
    void refresh() override;

private:
    InstitutionSettingsView& m_screen;
    AppearancePreview* m_preview;
};

class SettingsRegionalPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsRegionalPanel(InstitutionSettingsView& screen);
    void refresh() override;

private:
    InstitutionSettingsView& m_screen;
    QLabel* m_date;
    QLabel* m_money;
    QLabel* m_phone;
    QLabel* m_timezone;
};

class SettingsDocumentPanel : public SettingsPanelCard, public SettingsPart {
    Q_OBJECT
public:
    explicit SettingsDocumentPanel(InstitutionSettingsView& screen);
    void refresh() override;

private:
    InstitutionSettingsView& m_screen;
    QList<QPushButton*> m_chips;
    DocumentPreviewPage* m_page;
    QString m_chosen;
};
// The organisation-reset card of the data category, for editors.
QWidget* settingsResetCard(InstitutionSettingsView& screen);
