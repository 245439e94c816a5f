#pragma once

#include "theme/icon_fonts.h"
#include "core/domain/json.h"
#include "kit/feedback_kind.h"
#include "features/settings/domain/settings_category.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ControllerBinding;
class InstitutionSettingsController;
class SettingsCategoryPanel;
class SettingsHeaderBar;
class SettingsNavigation;
class SettingsPrompter;
class SettingsStatusBar;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The texts a money setting shows and stores: 1500 shows as 1.500,00; a text that is no number
// shows as it is. Typed amounts come back as whole numbers when they have no cents.
QString settingMoneyText(const Json& value);
std::optional<Json> settingMoneyValue(const QString& text);

// The settings screen over the workspace's settings controller, in institutional or general
// mode. It edits the controller's working copy; nothing is sent before the user saves. The
// controller is not owned. The screen is a shell over its parts (header, status bar, navigation,
// one panel per category with panels of its own); a change of the controller updates the
// widgets whose values changed, and an editor is replaced only when the revision rises, so focus
// and caret stay where the user types.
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

    // The controller's unsaved changes as of the last refresh (comparing the maps is not free).
    const QStringList& changedKeys() const { return m_changedKeys; }
    bool dirty() const { return m_dirty; }
    std::optional<QString> fieldError(const QString& key) const;
    // Builds the editor of one schema field over the working copy.
    QWidget* fieldEditor(const SettingField& field);
    // The columns the field grids use at the current width.
    int gridColumns() const;
    // The panels' inner width at the current width.
    int contentWidth() const;
    bool wideLayout() const;

    // The key of the editor whose change is being applied, while it is.
    const QString& editingKey() const { return m_editingKey; }
    // Whether the editor of `key`, built at `revision`, still shows its value at the controller's
    // revision: true when the one change since rewrote other keys only (a palette preset sets
    // four colours; the other editors need not be built again).
    bool editorCurrent(const QString& key, int revision) const;

    // Commands the panels start.
    void applyBranding();
    void selectPreviewDocument(const QString& document);
    void startEditRecord(const QString& listKey, std::optional<int> index, QStringList keys,
                         QStringList labels);
    void startPickAsset(const QString& kind);
    void startRestoreAppearance();
    void startExportDocument();
    void toast(const QString& message, std::optional<FeedbackKind> kind = std::nullopt);
    // The file operations speak to the user through this screen's dialogs.
    std::shared_ptr<SettingsPrompter> prompter();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Brings every part up to date with the controller and the screen's own state; each part
    // changes only the widgets whose values changed.
    void refresh();
    void applyLayout();
    void showCategory();
    void refreshNotices();

    QCoro::Task<bool> save();
    QCoro::Task<> reviewChanges();
    QCoro::Task<> discardAsked();
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel);

    // Field editors.
    QWidget* buildSwitch(const SettingField& field);
    QWidget* buildDropdown(const SettingField& field);
    QWidget* buildDateField(const SettingField& field);
    QWidget* buildColorField(const SettingField& field);
    QWidget* buildIconColors(const SettingField& field);
    QWidget* buildTextField(const SettingField& field);
    void applyColor(const QString& key, const QString& value);
    void dropdownChanged(const QString& key, const QString& option);
    void textChanged(const SettingField& field, const QString& text);
    // Changes the working copy for the editor of `key` and applies the brand.
    void changeWorkingCopy(const QString& key, const std::function<void(Json&)>& change,
                           bool newRevision);
    QCoro::Task<> pickDate(QString key, QPointer<QLineEdit> input);

    QCoro::Task<> restoreAppearanceAsked();
    QCoro::Task<> pickAssetAsked(QString kind);
    QCoro::Task<> editRecord(QString listKey, std::optional<int> index, QStringList keys,
                             QStringList labels);

    InstitutionSettingsController& m_controller;
    bool m_canEdit;
    bool m_generalMode;
    QString m_previewDocument = QStringLiteral("Contrato");
    bool m_showErrors = false;
    bool m_uploading = false;
    Json m_errors = Json::object();
    QStringList m_changedKeys;
    QString m_editingKey;
    // The keys the last change that raised the revision rewrote, and the revision it raised to.
    QSet<QString> m_rewrittenKeys;
    int m_rewrittenRevision = -1;
    bool m_dirty = false;

    std::unique_ptr<ControllerBinding> m_binding;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_main = nullptr;
    SettingsHeaderBar* m_header = nullptr;
    SettingsStatusBar* m_status = nullptr;
    QVBoxLayout* m_notices = nullptr;
    QString m_noticesShown;
    QBoxLayout* m_body = nullptr;
    SettingsNavigation* m_navigation = nullptr;
    QLabel* m_introIcon = nullptr;
    QLabel* m_introTitle = nullptr;
    QLabel* m_introDescription = nullptr;
    QWidget* m_form = nullptr;
    QVBoxLayout* m_formColumn = nullptr;
    SettingsCategoryPanel* m_categoryPanel = nullptr;
    QString m_shownCategory;
    bool m_wide = false;
    int m_columns = 0;
    bool m_refreshing = false;
    bool m_stale = false;
};
