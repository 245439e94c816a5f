#include "app/control_texts.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <memory>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// A control's text as a person reads it: no accelerator mark, no shortcut after the tab.
QString shown(const QString& text) {
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

QStringList shownTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        if (!action->isSeparator()) {
            texts.append(shown(action->text()));
        }
    }
    return texts;
}

QStringList shownTexts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* button : buttons) {
        texts.append(shown(button->text()));
    }
    return texts;
}

// The program's control texts, installed for one test (the destructor removes them).
class ControlTextsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QCoreApplication::installTranslator(&texts)); }

    ControlTexts texts;
};

TEST_F(ControlTextsTest, TextFieldsContextMenusSpeakPortuguese) {
    const QStringList portuguese{QStringLiteral("Desfazer"),        QStringLiteral("Refazer"),
                                 QStringLiteral("Cortar"),          QStringLiteral("Copiar"),
                                 QStringLiteral("Colar"),           QStringLiteral("Eliminar"),
                                 QStringLiteral("Seleccionar tudo")};
    QLineEdit line(QStringLiteral("Maputo"));
    const std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
    EXPECT_EQ(shownTexts(lineMenu->actions()), portuguese);
    QPlainTextEdit notes(QStringLiteral("Maputo"));
    const std::unique_ptr<QMenu> notesMenu(notes.createStandardContextMenu());
    EXPECT_EQ(shownTexts(notesMenu->actions()), portuguese);
}

TEST_F(ControlTextsTest, StandardButtonsSpeakPortuguese) {
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {{QDialogButtonBox::Cancel, "Cancelar"},
                 {QDialogButtonBox::Save, "Guardar"},
                 {QDialogButtonBox::Close, "Fechar"},
                 {QDialogButtonBox::Yes, "Sim"},
                 {QDialogButtonBox::No, "Não"},
                 {QDialogButtonBox::Apply, "Aplicar"},
                 {QDialogButtonBox::Discard, "Descartar"},
                 {QDialogButtonBox::RestoreDefaults, "Repor predefinições"},
                 {QDialogButtonBox::Retry, "Tentar novamente"}};
    for (const auto& c : cases) {
        QDialogButtonBox box(c.button);
        EXPECT_EQ(shown(box.button(c.button)->text()), QString::fromUtf8(c.text)) << c.text;
    }

    QMessageBox message(QMessageBox::Warning, QStringLiteral("Exportar"),
                        QStringLiteral("Não foi possível exportar."));
    message.setDetailedText(QStringLiteral("Disco cheio."));
    EXPECT_THAT(shownTexts(message.buttons()), Contains(QStringLiteral("Mostrar detalhes...")));
}

// The toolkit's own save dialog, as shown where the desktop has no native one.
TEST_F(ControlTextsTest, TheSaveDialogAndItsOverwriteQuestionSpeakPortuguese) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeTestFile(dir.filePath(QStringLiteral("relatorio.pdf")), "%PDF"));
    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.open();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Guardar como"));
    const auto label = [&](const char* name) {
        auto* found = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        return found != nullptr ? shown(found->text()) : QStringLiteral("<none>");
    };
    EXPECT_EQ(label("lookInLabel"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(label("fileNameLabel"), QStringLiteral("Nome do ficheiro:"));
    EXPECT_EQ(label("fileTypeLabel"), QStringLiteral("Ficheiros do tipo:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_THAT(shownTexts(buttons->buttons()),
                UnorderedElementsAre(QStringLiteral("Guardar"), QStringLiteral("Cancelar")));
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    QStringList columns;
    for (int column = 0; column < details->header()->count(); ++column) {
        columns.append(details->model()->headerData(column, Qt::Horizontal).toString());
    }
    EXPECT_THAT(columns,
                ElementsAre(QStringLiteral("Nome"), QStringLiteral("Tamanho"),
                            QStringLiteral("Tipo"), QStringLiteral("Data de modificação")));

    // "Guardar" over an existing file asks in its own modal loop: read the question there and
    // answer "Não", which keeps the dialog open.
    dialog.selectFile(QStringLiteral("relatorio.pdf"));
    QString question;
    QStringList answers;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            watch.stop();
            question = box->text();
            answers = shownTexts(box->buttons());
            box->button(QMessageBox::No)->click();
        }
    });
    watch.start();
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    save->click();
    watch.stop();
    EXPECT_EQ(question, QStringLiteral("relatorio.pdf já existe.\nDeseja substituí-lo?"));
    EXPECT_THAT(answers, UnorderedElementsAre(QStringLiteral("Sim"), QStringLiteral("Não")));
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

} // namespace
