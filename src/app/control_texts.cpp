/*
 * Answers Qt's translation lookups for its own controls from a fixed table of European Portuguese
 * texts. translate walks the table from the top and returns the UTF-8 text of the first entry
 * whose source matches exactly and whose space-separated context list names the asking class. A
 * miss, or a null context or source, gives a null string, and Qt then keeps its English. The
 * disambiguation and the plural count are ignored, so one entry serves every form of a source text
 * within its contexts.
 */
#include "app/control_texts.h"

#include <string_view>

namespace {

// A text of Qt's controls: the contexts that ask for it (one or more class names, separated by
// spaces), Qt's English source text and the program's text, UTF-8. Sources are Qt 6.4's own,
// accelerator marks included; each text keeps one "&" on a letter of its own menu.
struct ControlText {
    // Whole class names separated by single spaces, so one entry can answer several classes;
    // "QLineEdit QWidgetTextControl" serves both line edits and multi-line text controls.
    std::string_view contexts;
    // Compared byte for byte with the asked source, so case, the accelerator "&" and trailing
    // spaces must match Qt's text exactly; "Show " matches only with its trailing space.
    std::string_view source;
    // A plain C string, handed straight to QString::fromUtf8, so its accented Portuguese letters
    // must be stored as UTF-8.
    const char* text;
};

// Searched from the top, and the first match wins, so if two entries share a source and a context,
// the earlier one hides the later. Several sources map to one text, such as "Back" and "Go back"
// both giving "Recuar", because each source is matched separately.
constexpr ControlText kControlTexts[] = {
    // Context menus of text fields (line edits, text edits, spin boxes).
    {"QLineEdit QWidgetTextControl", "&Undo", "&Desfazer"},
    {"QLineEdit QWidgetTextControl", "&Redo", "&Refazer"},
    {"QLineEdit QWidgetTextControl", "Cu&t", "Cor&tar"},
    {"QLineEdit QWidgetTextControl", "&Copy", "&Copiar"},
    {"QLineEdit QWidgetTextControl", "&Paste", "C&olar"},
    {"QLineEdit QWidgetTextControl", "Delete", "Eliminar"},
    {"QLineEdit QWidgetTextControl", "Select All", "Seleccionar tudo"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiar &localização da ligação"},
    {"QAbstractSpinBox", "&Select All", "&Seleccionar tudo"},
    {"QAbstractSpinBox", "&Step up", "&Aumentar"},
    {"QAbstractSpinBox", "Step &down", "&Diminuir"},

    // The scroll bars' menu.
    {"QScrollBar", "Scroll here", "Deslocar para aqui"},
    {"QScrollBar", "Left edge", "Extremidade esquerda"},
    {"QScrollBar", "Top", "Topo"},
    {"QScrollBar", "Right edge", "Extremidade direita"},
    {"QScrollBar", "Bottom", "Fundo"},
    {"QScrollBar", "Page left", "Página para a esquerda"},
    {"QScrollBar", "Page up", "Página acima"},
    {"QScrollBar", "Page right", "Página para a direita"},
    {"QScrollBar", "Page down", "Página abaixo"},
    {"QScrollBar", "Scroll left", "Deslocar para a esquerda"},
    {"QScrollBar", "Scroll up", "Deslocar para cima"},
    {"QScrollBar", "Scroll right", "Deslocar para a direita"},
    {"QScrollBar", "Scroll down", "Deslocar para baixo"},

    // The file dialog: window titles, labels, buttons, tool buttons and their tips.
    {"QFileDialog QPlatformTheme", "Open", "Abrir"},
    {"QFileDialog", "Save As", "Guardar como"},
    {"QFileDialog", "Find Directory", "Escolher pasta"},
    {"QFileDialog", "Look in:", "Procurar em:"},
    {"QFileDialog", "File &name:", "&Nome do ficheiro:"},
    {"QFileDialog", "Directory:", "Pasta:"},
    {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    {"QFileDialog", "All Files (*)", "Todos os ficheiros (*)"},
    {"QFileDialog", "Directories", "Pastas"},
    {"QFileDialog", "&Open", "&Abrir"},
    {"QFileDialog QGnomeTheme", "&Save", "&Guardar"},
    {"QFileDialog", "&Choose", "&Escolher"},
    {"QFileDialog", "Back", "Recuar"},
    {"QFileDialog", "Go back", "Recuar"},
    {"QFileDialog", "Forward", "Avançar"},
    {"QFileDialog", "Go forward", "Avançar"},
    {"QFileDialog", "Parent Directory", "Pasta superior"},
    {"QFileDialog", "Go to the parent directory", "Ir para a pasta superior"},
    {"QFileDialog", "Create New Folder", "Criar nova pasta"},
    {"QFileDialog", "Create a New Folder", "Criar nova pasta"},
    {"QFileDialog", "List View", "Vista de lista"},
    {"QFileDialog", "Change to list view mode", "Mudar para a vista de lista"},
    {"QFileDialog", "Detail View", "Vista de detalhes"},
    {"QFileDialog", "Change to detail view mode", "Mudar para a vista de detalhes"},
    {"QFileDialog", "Sidebar", "Barra lateral"},
    {"QFileDialog", "List of places and bookmarks", "Lista de locais e marcadores"},
    {"QFileDialog", "Files", "Ficheiros"},
    {"QFileDialog", "Recent Places", "Locais recentes"},
    // Its menus (files, column headers, side bar) and the folder it creates.
    {"QFileDialog", "&Rename", "&Mudar o nome"},
    {"QFileDialog", "&Delete", "&Eliminar"},
    {"QFileDialog", "Show &hidden files", "Mostrar ficheiros &ocultos"},
    {"QFileDialog", "&New Folder", "&Nova pasta"},
    {"QFileDialog", "New Folder", "Nova pasta"},
    {"QFileDialog", "Show ", "Mostrar "},
    {"QFileDialog", "Remove", "Remover"},
    // Its questions and warnings.
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
     "%1 já existe.\nDeseja substituí-lo?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFicheiro não encontrado.\nVerifique se o nome do ficheiro está correcto."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nPasta não encontrada.\nVerifique se o nome da pasta está correcto."},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "“%1” está protegido contra escrita.\nDeseja eliminá-lo mesmo assim?"},
    {"QFileDialog", "Are you sure you want to delete '%1'?",
     "Tem a certeza de que deseja eliminar “%1”?"},
    {"QFileDialog", "Could not delete directory.", "Não foi possível eliminar a pasta."},
    // Its list of files.
    {"QFileSystemModel", "Name", "Nome"},
    {"QFileSystemModel", "Size", "Tamanho"},
    {"QFileSystemModel", "Type", "Tipo"},
    {"QFileSystemModel", "Kind", "Tipo"},
    {"QFileSystemModel", "Date Modified", "Data de modificação"},
    {"QFileSystemModel", "Computer", "Computador"},
    {"QFileSystemModel", "My Computer", "O meu computador"},
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "Drive", "Unidade"},

    // Standard buttons (the GNOME theme names a few of its own).
    {"QPlatformTheme", "Save", "Guardar"},
    {"QPlatformTheme", "Save All", "Guardar tudo"},
    {"QPlatformTheme", "&Yes", "&Sim"},
    {"QPlatformTheme", "Yes to &All", "Sim para &todos"},
    {"QPlatformTheme", "&No", "&Não"},
    {"QPlatformTheme", "N&o to All", "Nã&o para todos"},
    {"QPlatformTheme", "Abort", "Abortar"},
    {"QPlatformTheme", "Retry", "Tentar novamente"},
    {"QPlatformTheme", "Ignore", "Ignorar"},
    {"QPlatformTheme", "Close", "Fechar"},
    {"QPlatformTheme QFileDialog", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Discard", "Descartar"},
    {"QPlatformTheme", "Help", "Ajuda"},
    {"QPlatformTheme", "Apply", "Aplicar"},
    {"QPlatformTheme", "Reset", "Repor"},
    {"QPlatformTheme", "Restore Defaults", "Repor predefinições"},
    {"QGnomeTheme", "&Cancel", "&Cancelar"},
    {"QGnomeTheme", "&Close", "&Fechar"},
    {"QGnomeTheme", "Close without Saving", "Fechar sem guardar"},

    // Message boxes.
    {"QMessageBox", "Show Details...", "Mostrar detalhes..."},
    {"QMessageBox", "Hide Details...", "Ocultar detalhes..."},
};

// Tells whether `context` is one whole word of `contexts`, removing one word per pass; a mere
// prefix does not count, so "QFileDialog" is not found in a list that holds only "QFileDialogX".
bool namesContext(std::string_view contexts, std::string_view context) {
    while (!contexts.empty()) {
        // npos when this is the last word; substr(0, npos) then takes the whole remainder.
        const std::size_t space = contexts.find(' ');
        if (contexts.substr(0, space) == context) {
            return true;
        }
        // Example: for "QPlatformTheme QFileDialog" and the context "QFileDialog", the first pass
        // compares "QPlatformTheme", moves past the space, and the second pass matches. After the
        // last word the view becomes empty and the loop ends.
        contexts =
            space == std::string_view::npos ? std::string_view() : contexts.substr(space + 1);
    }
    return false;
}

} // namespace

QString ControlTexts::translate(const char* context, const char* sourceText,
                                const char* /*disambiguation*/, int /*n*/) const {
    // Null pointers are turned away first, because building a string_view from a null pointer is
    // undefined.
    if (context == nullptr || sourceText == nullptr) {
        return {};
    }
    const std::string_view source(sourceText);
    for (const ControlText& entry : kControlTexts) {
        if (entry.source == source && namesContext(entry.contexts, context)) {
            // Reached only when both the source and the context match; "Cancel" asked with the
            // context "QMessageBox" finds the entry for QPlatformTheme and QFileDialog, skips it,
            // and stays in English.
            return QString::fromUtf8(entry.text);
        }
    }
    // A null text: Qt keeps its own.
    return {};
}
