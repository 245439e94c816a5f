#pragma once

#include "data/api/repository.h"
#include "kit/dialog_host.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_type.h"
#include "features/products/application/credit_products_controller.h"
#include "features/products/domain/product_form_rules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppDropdownBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The product form: identification, amounts, terms and rate tiers (with their worked example),
// and the optional late-payment terms. It checks its fields on "Guardar produto" and saves while
// it stays open: a refused save is reported over it, keeping everything typed.
// Names: "product-name", "product-code", "product-type", "product-new-type",
// "product-description", "product-min-amount", "product-max-amount", "product-term-unit",
// "product-term-help", "product-tier-upto-<i>", "product-tier-rate-<i>",
// "product-tier-remove-<i>", "product-tier-add", "product-tier-example", "product-late",
// "product-late-daily", "product-late-tolerance", "product-late-penalty", "product-late-cap",
// each input with "<name>-error"; "product-form-cancel" and "product-form-save".
class CreditProductForm : public KitDialog {
    Q_OBJECT
public:
    CreditProductForm(const DialogContext& context, QList<CreditType> types,
                      std::optional<CreditProduct> product);

    const std::optional<CreditProduct>& product() const { return m_product; }
    ProductFormValues values() const;
    QString selectedTypeCode() const { return m_typeCode; }
    int tierRows() const { return int(m_tiers.size()); }

    // The save of checked values: true once saved, false after a refusal it has shown.
    void setSave(std::function<QCoro::Task<bool>()> save) { m_save = std::move(save); }
    // Asks for a new credit type and gives its code, or none; `types` gives the credit types
    // as they are afterwards.
    void setCreateType(std::function<QCoro::Task<std::optional<QString>>()> create,
                       std::function<QList<CreditType>()> types) {
        m_createType = std::move(create);
        m_typesNow = std::move(types);
    }

    // Checks the fields, then the amounts and tiers; saves when all pass.
    void submit();
    void addTier(const QString& upTo = {}, const QString& rate = {});
    void removeTier(int index);

private:
    struct TierRow {
        QWidget* row = nullptr;
        QLineEdit* upTo = nullptr;
        QLineEdit* rate = nullptr;
        QPushButton* remove = nullptr;
        QLabel* upToError = nullptr;
        QLabel* rateError = nullptr;
    };

    QWidget* buildBody();
    QLineEdit* lineField(const QString& name, const QString& label, const QString& hint, bool money,
                         QWidget* parent, QVBoxLayout* into);
    void fillTypes();
    void showUnit();
    void showExample();
    void showLate();
    void renameTiers();
    QCoro::Task<> newType();
    void fit();

    std::optional<CreditProduct> m_product;
    QList<CreditType> m_types;
    QString m_typeCode;
    std::function<QCoro::Task<bool>()> m_save;
    std::function<QCoro::Task<std::optional<QString>>()> m_createType;
    std::function<QList<CreditType>()> m_typesNow;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    AppDropdownBox* m_type = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_descriptionError = nullptr;
    QLineEdit* m_min = nullptr;
    QLineEdit* m_max = nullptr;
    AppDropdownBox* m_unit = nullptr;
    QLabel* m_help = nullptr;
    QVBoxLayout* m_tierColumn = nullptr;
    QList<TierRow> m_tiers;
    QLabel* m_example = nullptr;
    QCheckBox* m_late = nullptr;
    QWidget* m_lateFields = nullptr;
    QLineEdit* m_daily = nullptr;
    QLineEdit* m_tolerance = nullptr;
    QLineEdit* m_penalty = nullptr;
    QLineEdit* m_cap = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_chrome = 0;
};

// Opens the form on a product (none: a new one) and saves what the user confirms, then reloads
// the screen and reports "Produto guardado". A refused save is reported under "Produto não
// guardado" over the form, which stays open. A credit type made from the form joins the
// controller's types even when the product is not saved.
QCoro::Task<> openCreditProductForm(DialogContext context,
                                    QPointer<CreditProductsController> controller,
                                    Repository* repository, std::optional<CreditProduct> product,
                                    std::function<QCoro::Task<>()> reload);

// The "Novo tipo de crédito" dialog and the type's creation: the code made from the name, or
// none. The created type joins the controller's types.
QCoro::Task<std::optional<QString>> createCreditType(DialogContext context,
                                                     QPointer<CreditProductsController> controller,
                                                     Repository* repository);
