#pragma once

#include "app/theme/icon_fonts.h"
#include "core/domain/json.h"
#include "core/widgets/feedback_kind.h"
#include "features/settings/domain/settings_category.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class InstitutionSettingsController;
class SettingsPrompter;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The texts a money setting shows and stores: 1500 shows as 1.500,00; a text that is no number
// shows as it is. Typed amounts come back as whole numbers when they have no cents.
QString settingMoneyText(const Json& value);
std::optional<Json> settingMoneyValue(const QString& text);

// The settings screen over the workspace's settings controller, in institutional or general
// mode. It edits the controller's working copy; nothing is sent before the user saves. The
// controller is not owned.
class InstitutionSettingsView : public QWidget {
    Q_OBJECT
public:
    InstitutionSettingsView(InstitutionSettingsController& controller, bool canEdit,
                            bool generalMode, QWidget* parent = nullptr);
    ~InstitutionSettingsView() override;

    // Whether the workspace may switch away: asks while there are unsaved changes and then keeps
    // the user here, discards the draft or saves.
    QCoro::Task<bool> requestLeave();

    std::vector<const SettingsCategory*> availableCategories() const;
    QString category() const;
    const SettingsCategory* current() const;

    bool canEdit() const { return m_canEdit; }
    bool generalMode() const { return m_generalMode; }
    bool showErrors() const { return m_showErrors; }
    bool uploading() const { return m_uploading; }
    const QString& previewDocument() const { return m_previewDocument; }
    InstitutionSettingsController& controller() const { return m_controller; }

    // Record-list keys and schema field keys whose change needs a confirmation.
    static bool isCriticalKey(const QString& key);
    static QString summaryValue(const Json& value);
    // The next identifier a numbering sequence gives, for the working settings.
    static QString sequencePreview(const Json& record, const Json& settings);
    // The text of the search matched against the category's title, description, section titles
    // and field labels.
    static bool categoryMatches(const SettingsCategory& category, const QString& search);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class SettingsRecordEditor;

    void rebuild();
    QWidget* buildLoading();
    QWidget* buildHeader();
    QWidget* buildStatusBar();
    QWidget* buildNavigation(bool wide);
    QWidget* buildContent();
    QWidget* categoryTile(const SettingsCategory& category);
    int contentWidth() const;
    bool wideLayout() const;
    int gridColumns() const;

    QCoro::Task<bool> save();
    QCoro::Task<> reviewChanges();
    QCoro::Task<> discardAsked();
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel);
    void toast(const QString& message, std::optional<FeedbackKind> kind = std::nullopt);
    // The file operations speak to the user through this screen's dialogs.
    std::shared_ptr<SettingsPrompter> prompter();
    void applyBranding();
    void raiseRevisionAndNotify();
    bool mounted() const;

    // Building blocks shared by the parts of the screen.
    QWidget* surface(QWidget* child);
    QWidget* notice(const QString& text, bool error = false);
    QWidget* badge(const QString& text, IconGlyph icon = {});
    QWidget* panel(const QString& title, QWidget* child, QWidget* action = nullptr,
                   const QString& description = {});
    QWidget* table(const QStringList& columns, const QList<QList<QWidget*>>& rows,
                   const QList<int>& widths = {});
    QWidget* textCell(const QString& text, int width);

    // Field editors.
    QWidget* section(const SettingsSection& section);
    QWidget* field(const SettingField& field);
    QWidget* buildSwitch(const SettingField& field);
    QWidget* buildDropdown(const SettingField& field);
    QWidget* buildDateField(const SettingField& field);
    QWidget* buildColorField(const SettingField& field);
    QWidget* buildIconColors(const SettingField& field);
    QWidget* buildTextField(const SettingField& field);
    void applyColor(const QString& key, const QString& value);
    void dropdownChanged(const QString& key, const QString& option);
    void textChanged(const SettingField& field, const QString& text);
    QCoro::Task<> pickDate(QString key, QPointer<QLineEdit> input);
    std::optional<QString> fieldError(const QString& key) const;

    // Previews.
    QWidget* appearancePreview();
    QWidget* regionalPreview();
    QWidget* documentPreview();
    QCoro::Task<> restoreAppearanceAsked();

    // Special panels and the record editor.
    QList<QWidget*> specialPanels();
    QWidget* records(const QString& listKey, const QString& title, const QStringList& columns,
                     const QStringList& keys, bool allowAdd = true);
    QWidget* sequencesPanel();
    QWidget* workflowPanel();
    QWidget* messagesPanel();
    QWidget* auditPanel();
    QWidget* dataPanel();
    QWidget* resetCard();
    QWidget* uploads();
    QWidget* uploadTile(const char* kind, const QString& label);
    QCoro::Task<> pickAssetAsked(QString kind);
    QCoro::Task<> editRecord(QString listKey, std::optional<int> index, QStringList keys,
                             QStringList labels);

    InstitutionSettingsController& m_controller;
    bool m_canEdit;
    bool m_generalMode;
    QString m_previewDocument = QStringLiteral("Contrato");
    bool m_showErrors = false;
    bool m_uploading = false;

    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_page;
    // Editors by "<field key>-<revision>": a rebuild reuses them, so text being typed survives.
    QHash<QString, QPointer<QWidget>> m_editors;
    QHash<QString, QPointer<QWidget>> m_usedEditors;
    QString m_layoutSignature;
    bool m_rebuilding = false;
};
