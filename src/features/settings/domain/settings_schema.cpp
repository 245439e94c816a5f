/*
 * Holds the whole settings schema as compile-time tables: option lists, fields with their defaults
 * and numeric bounds, sections that group fields, and categories that group sections, plus the
 * structured record lists kept beside the plain fields. settingFields flattens the category tree
 * once into a pointer list. settingField searches that list by key, and defaultSettings walks it
 * to seed one JSON object, which defaultRecordLists then completes with the structured entries.
 * validateSetting checks one raw text against one field and returns the first message that
 * applies, or nothing when the text is accepted. Every table has static storage, so the spans and
 * pointers handed out stay valid for the whole run.
 */
#include "features/settings/domain/settings_schema.h"

#include "core/domain/money.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

using sv = std::string_view;

// ---- options -------------------------------------------------------------------------------

constexpr sv kInstitutionTypes[] = {"Operador de microcrédito", "Microbanco",
                                    "Cooperativa de crédito", "Outra"};
// Option lists are referenced from a field's options. SettingField::allows compares a candidate
// byte for byte against these UTF-8 texts, so accents and capitals must match exactly. The
// province field below defaults to the first entry of this list.
constexpr sv kProvinces[] = {"Maputo Cidade", "Maputo Província", "Gaza",  "Inhambane",
                             "Sofala",        "Manica",           "Tete",  "Zambézia",
                             "Nampula",       "Cabo Delgado",     "Niassa"};
// The theme field defaults to the third entry, "Sistema", so the order here is display order and
// does not pick the default.
constexpr sv kThemes[] = {"Claro", "Escuro", "Sistema"};
// The palette field starts on the first entry; the other entries are named presets. Per the
// field's hint, each colour can still be adjusted separately after a preset is chosen.
constexpr sv kPalettes[] = {"Personalizada",   "Apple · Azul", "Apple · Verde", "Apple · Laranja",
                            "Apple · Grafite", "Tolvenar",     "Oceano",        "Floresta",
                            "Terracota",       "Ameixa",       "Meia-noite",    "Moçambique"};
// The fontFamily default, "System", is the first entry; the others are font family names offered
// as alternatives.
constexpr sv kFonts[] = {"System", "Plus Jakarta Sans", "Inter",        "Poppins",
                         "Geist",  "Manrope",           "IBM Plex Sans"};
constexpr sv kDensities[] = {"Compacta", "Confortável", "Espaçosa"};
constexpr sv kHeaders[] = {"Institucional", "Neutro"};
constexpr sv kDashboards[] = {"Visão geral", "Crédito", "Financeiro"};
constexpr sv kSidebarStyles[] = {"Sistema", "Cor sólida", "Gradiente"};
// The sidebarGradient field defaults to the first entry. The last entry, "Personalizado", pairs by
// label with the two custom gradient colour fields in kSidebar.
constexpr sv kGradients[] = {"Oceano",    "Crepúsculo",   "Aurora",     "Pôr do sol",
                             "Floresta",  "Grafite",      "Lavanda",    "Meia-noite",
                             "Esmeralda", "Rubi",         "Dourado",    "Terracota",
                             "Petróleo",  "Algodão-doce", "Moçambique", "Personalizado"};
// Used only by sidebarGradientDirection, whose default is the first entry.
constexpr sv kDirections[] = {"Vertical", "Diagonal", "Horizontal"};
constexpr sv kSidebarWidths[] = {"Expandido", "Compacto"};
constexpr sv kNavigation[] = {"Ícones e texto", "Texto"};
constexpr sv kIconStyles[] = {"Preenchidos", "Lineares"};
// Shared by creditCurrency and the regional currency field, so both accept the same three codes.
constexpr sv kCurrencies[] = {"MZN", "USD", "ZAR"};
constexpr sv kFrequencies[] = {"Diária", "Semanal", "Quinzenal", "Mensal", "Trimestral"};
constexpr sv kInterestMethods[] = {"Saldo devedor", "Juros simples", "Prestação constante"};
constexpr sv kRounding[] = {"Comercial", "Para cima", "Para baixo"};
// Shared by the three fee type fields in kCreditCycle, each of which sits just before its matching
// value field.
constexpr sv kFeeTypes[] = {"Percentagem", "Valor fixo"};
constexpr sv kFeePayers[] = {"Cliente", "Instituição"};
constexpr sv kEscalationRoles[] = {"Gestor", "Comité de crédito"};
constexpr sv kSequenceResets[] = {"Anualmente", "Nunca"};
constexpr sv kPeriodClosings[] = {"Mensal", "Trimestral", "Anual"};
constexpr sv kBackupFrequencies[] = {"Diária", "Semanal", "Mensal"};
constexpr sv kExportFormats[] = {"JSON", "CSV"};
constexpr sv kLanguages[] = {"Português (Moçambique)", "Português (Portugal)", "English"};
constexpr sv kTimezones[] = {"Africa/Maputo", "Africa/Johannesburg", "UTC"};
// The phone check in validateSetting accepts only +258 or no prefix, whatever is chosen here.
constexpr sv kPhonePrefixes[] = {"+258", "+27", "+351"};
// Written as Qt date-format patterns; the first one is the regional default.
constexpr sv kDateFormats[] = {"dd/MM/yyyy", "yyyy-MM-dd"};
constexpr sv kDecimalSeparators[] = {"Vírgula", "Ponto"};
constexpr sv kWeekStarts[] = {"Segunda-feira", "Domingo"};
constexpr sv kBusinessDays[] = {"Segunda a sexta", "Segunda a sábado", "Todos os dias"};
constexpr sv kDueDateRules[] = {"Próximo dia útil", "Dia útil anterior", "Manter data"};

// One constant for the hint shared by employeeCount and activityStartDate, so both fields show
// identical wording.
constexpr sv kBankLetterHint = "Usado nas cartas para o Banco de Moçambique.";

// ---- fields ----------------------------------------------------------------------------------

constexpr SettingField kIdentification[] = {
    {.key = "tradeName",
     .label = "Nome comercial",
     .defaultValue = textDefault("Minha instituição"),
     .required = true},
    {.key = "institutionBio",
     .label = "Bio institucional",
     .defaultValue = textDefault("Serviços financeiros responsáveis.")},
    {.key = "legalName",
     .label = "Denominação legal",
     .defaultValue = textDefault("Minha Instituição, Lda."),
     .required = true},
    {.key = "nuit",
     .label = "NUIT",
     .defaultValue = textDefault("000000000"),
     .hint = "Introduza os 9 dígitos do NUIT.",
     .required = true},
    {.key = "license", .label = "Número / licença da instituição", .defaultValue = textDefault("")},
    {.key = "institutionType",
     .label = "Tipo de instituição",
     .defaultValue = textDefault("Operador de microcrédito"),
     .options = kInstitutionTypes},
    {.key = "founded",
     .label = "Ano de constituição",
     .defaultValue = wholeDefault(2026),
     .min = 1900,
     .max = 2100},
    {.key = "employeeCount",
     .label = "Nº de trabalhadores",
     .defaultValue = wholeDefault(0),
     .hint = kBankLetterHint,
     .min = 0,
     .max = 100000},
    {.key = "activityStartDate",
     .label = "Data de início das actividades",
     .defaultValue = textDefault(""),
     .hint = kBankLetterHint,
     .date = true},
};

// email, phone and website each get a format check in validateSetting, keyed on these exact keys.
// An empty website passes because empty optional text is accepted before any format check. The
// phone default "+258 00 000 0000" compacts to +258 followed by nine digits, so the defaults pass
// their own checks.
constexpr SettingField kContacts[] = {
    {.key = "email",
     .label = "E-mail institucional",
     .defaultValue = textDefault("geral@example.com"),
     .required = true},
    {.key = "phone",
     .label = "Telefone institucional",
     .defaultValue = textDefault("+258 00 000 0000"),
     .required = true},
    {.key = "website", .label = "Website", .defaultValue = textDefault("")},
    {.key = "province",
     .label = "Província",
     .defaultValue = textDefault("Maputo Cidade"),
     .options = kProvinces},
    {.key = "city",
     .label = "Distrito / cidade",
     .defaultValue = textDefault("Maputo"),
     .required = true},
    {.key = "neighborhood", .label = "Bairro", .defaultValue = textDefault("")},
    {.key = "address",
     .label = "Rua / avenida e número",
     .defaultValue = textDefault("Endereço por configurar"),
     .required = true},
    {.key = "postal", .label = "Código postal", .defaultValue = textDefault("")},
};

// Every banking field is optional free text with no key-specific check, so any text, including
// none, is accepted.
constexpr SettingField kBanking[] = {
    {.key = "bank", .label = "Banco", .defaultValue = textDefault("")},
    {.key = "accountHolder", .label = "Titular", .defaultValue = textDefault("")},
    {.key = "bankAccount", .label = "Número de conta", .defaultValue = textDefault("")},
    {.key = "nib", .label = "NIB", .defaultValue = textDefault("")},
    {.key = "swift", .label = "SWIFT / BIC", .defaultValue = textDefault("")},
};

// Both scales are whole percentages bounded to 50..250. Entering "300" yields "Máximo: 250.0.",
// and "99,5" yields the whole-number message because the default is a whole number.
constexpr SettingField kSignature[] = {
    {.key = "signer",
     .label = "Nome do signatário",
     .defaultValue = textDefault("Gestor da instituição"),
     .required = true},
    {.key = "signerRole",
     .label = "Cargo",
     .defaultValue = textDefault("Gestor"),
     .required = true},
    {.key = "signatureScale",
     .label = "Escala da assinatura (%)",
     .defaultValue = wholeDefault(100),
     .min = 50,
     .max = 250},
    {.key = "stampScale",
     .label = "Escala do carimbo (%)",
     .defaultValue = wholeDefault(100),
     .min = 50,
     .max = 250},
    {.key = "documentPlace", .label = "Local de emissão", .defaultValue = textDefault("Maputo")},
    {.key = "showDate", .label = "Incluir data de emissão", .defaultValue = flagDefault(true)},
    {.key = "documentHeader", .label = "Cabeçalho", .defaultValue = textDefault("")},
    {.key = "documentFooter", .label = "Rodapé", .defaultValue = textDefault("")},
};

// Opacity is bounded to 1..15 and size to 100..560. The defaults, 6 and 320, lie inside those
// ranges.
constexpr SettingField kWatermark[] = {
    {.key = "watermarkPages",
     .label = "Marca de água no sistema",
     .defaultValue = flagDefault(true)},
    {.key = "watermarkDocuments",
     .label = "Marca de água nos documentos",
     .defaultValue = flagDefault(true)},
    {.key = "watermarkOpacity",
     .label = "Opacidade (%)",
     .defaultValue = wholeDefault(6),
     .min = 1,
     .max = 15},
    {.key = "watermarkSize",
     .label = "Tamanho (px)",
     .defaultValue = wholeDefault(320),
     .min = 100,
     .max = 560},
};

// passwordLength accepts 8..64. Entering "7" gives "Mínimo: 8.0.", while "12,0" passes because the
// comma becomes a dot and 12.0 has no fraction.
constexpr SettingField kPasswords[] = {
    {.key = "passwordLength",
     .label = "Comprimento mínimo",
     .defaultValue = wholeDefault(12),
     .min = 8,
     .max = 64},
    {.key = "passwordExpiry",
     .label = "Validade da palavra-passe (dias)",
     .defaultValue = wholeDefault(90),
     .min = 1,
     .max = 365},
    {.key = "passwordUpper",
     .label = "Exigir maiúsculas e minúsculas",
     .defaultValue = flagDefault(true)},
    {.key = "passwordNumbers", .label = "Exigir números", .defaultValue = flagDefault(true)},
    {.key = "passwordSymbols",
     .label = "Exigir caracteres especiais",
     .defaultValue = flagDefault(true)},
    {.key = "forceInitialPassword",
     .label = "Alterar palavra-passe no primeiro acesso",
     .defaultValue = flagDefault(true)},
};

// lockMinutes allows up to 1440 and sessionMinutes up to 480. The three flags carry only defaults
// and have no validation beyond the empty check.
constexpr SettingField kSessions[] = {
    {.key = "sessionMinutes",
     .label = "Expiração por inactividade (minutos)",
     .defaultValue = wholeDefault(30),
     .min = 5,
     .max = 480},
    {.key = "loginAttempts",
     .label = "Tentativas antes de bloquear",
     .defaultValue = wholeDefault(5),
     .min = 3,
     .max = 10},
    {.key = "lockMinutes",
     .label = "Duração do bloqueio (minutos)",
     .defaultValue = wholeDefault(30),
     .min = 5,
     .max = 1440},
    {.key = "twoFactor",
     .label = "Exigir segundo factor quando disponível",
     .defaultValue = flagDefault(true)},
    {.key = "sensitiveReauth",
     .label = "Reautenticar em operações sensíveis",
     .defaultValue = flagDefault(true)},
    {.key = "dualControl",
     .label = "Dupla autorização em estornos e desembolsos",
     .defaultValue = flagDefault(true)},
};

// primaryColor, secondaryColor and accentColor end in "Color", so validateSetting applies the hex
// check: "#007aff" passes, and "azul" or "#07F" fails. fontScale is bounded to 90..120.
constexpr SettingField kLook[] = {
    {.key = "theme", .label = "Tema", .defaultValue = textDefault("Sistema"), .options = kThemes},
    {.key = "palette",
     .label = "Paleta",
     .defaultValue = textDefault("Personalizada"),
     .options = kPalettes,
     .hint = "Aplica um conjunto de cores; pode ajustar cada cor a seguir."},
    {.key = "primaryColor", .label = "Cor primária", .defaultValue = textDefault("#007AFF")},
    {.key = "secondaryColor", .label = "Cor secundária", .defaultValue = textDefault("#1D1D1F")},
    {.key = "accentColor", .label = "Cor de destaque", .defaultValue = textDefault("#FF9500")},
    {.key = "fontFamily",
     .label = "Tipografia",
     .defaultValue = textDefault("System"),
     .options = kFonts},
    {.key = "fontScale",
     .label = "Escala do texto (%)",
     .defaultValue = wholeDefault(100),
     .min = 90,
     .max = 120},
    {.key = "density",
     .label = "Densidade",
     .defaultValue = textDefault("Confortável"),
     .options = kDensities},
    {.key = "headers",
     .label = "Cabeçalhos",
     .defaultValue = textDefault("Institucional"),
     .options = kHeaders},
    {.key = "stripedTables",
     .label = "Linhas alternadas nas tabelas",
     .defaultValue = flagDefault(true)},
    {.key = "dashboard",
     .label = "Dashboard inicial",
     .defaultValue = textDefault("Visão geral"),
     .options = kDashboards},
    {.key = "rememberCategory",
     .label = "Guardar automaticamente a última categoria",
     .defaultValue = flagDefault(true)},
};

// Every key ending in "Color" gets the hex check. sidebarIconColor has an empty default, and empty
// optional text passes before that check. sidebarIconColors ends in "Colors", so it escapes the
// suffix rule and gets its own list check instead.
constexpr SettingField kSidebar[] = {
    {.key = "sidebarStyle",
     .label = "Estilo",
     .defaultValue = textDefault("Sistema"),
     .options = kSidebarStyles},
    {.key = "sidebarColor", .label = "Cor do menu", .defaultValue = textDefault("#007AFF")},
    {.key = "sidebarGradient",
     .label = "Gradiente",
     .defaultValue = textDefault("Oceano"),
     .options = kGradients},
    {.key = "sidebarGradientStartColor",
     .label = "Gradiente personalizado: cor inicial",
     .defaultValue = textDefault("#0A84FF")},
    {.key = "sidebarGradientEndColor",
     .label = "Gradiente personalizado: cor final",
     .defaultValue = textDefault("#5E5CE6")},
    {.key = "sidebarGradientDirection",
     .label = "Direcção do gradiente",
     .defaultValue = textDefault("Vertical"),
     .options = kDirections},
    {.key = "sidebarIntensity",
     .label = "Intensidade da cor (%)",
     .defaultValue = wholeDefault(100),
     .min = 40,
     .max = 100},
    {.key = "sidebar",
     .label = "Largura",
     .defaultValue = textDefault("Expandido"),
     .options = kSidebarWidths},
    {.key = "navigation",
     .label = "Navegação",
     .defaultValue = textDefault("Ícones e texto"),
     .options = kNavigation},
    {.key = "sidebarIconStyle",
     .label = "Estilo dos ícones",
     .defaultValue = textDefault("Preenchidos"),
     .options = kIconStyles},
    {.key = "sidebarBold", .label = "Menus em negrito", .defaultValue = flagDefault(false)},
    {.key = "sidebarTextSize",
     .label = "Tamanho dos menus (%)",
     .defaultValue = wholeDefault(100),
     .min = 85,
     .max = 130},
    {.key = "sidebarIconSize",
     .label = "Tamanho dos ícones do menu (%)",
     .defaultValue = wholeDefault(100),
     .min = 70,
     .max = 160},
    {.key = "sidebarIconColor",
     .label = "Cor dos ícones do menu",
     .defaultValue = textDefault(""),
     .hint = "Vazio: cor automática. Muda só os ícones, não o texto."},
    {.key = "sidebarIconColors",
     .label = "Cor de ícones específicos",
     .defaultValue = textDefault(""),
     .hint = "Menu=cor, separados por \";\". Ex.: Clientes=#FF3B30; Simulador=#34C759"},
};

// Money fields parse through moneyValue and show their limits through unitsAmount. interestRate
// has a whole default, so "3,5" is rejected as not whole, while dailyInterest has a real default
// and accepts "0,15". minimumCredit and maximumCredit are each bounded on their own; nothing here
// compares them with each other.
constexpr SettingField kCreditValues[] = {
    {.key = "creditCurrency",
     .label = "Moeda do crédito",
     .defaultValue = textDefault("MZN"),
     .options = kCurrencies},
    {.key = "decimals",
     .label = "Casas decimais",
     .defaultValue = wholeDefault(2),
     .min = 0,
     .max = 4},
    {.key = "minimumCredit",
     .label = "Crédito mínimo (MZN)",
     .defaultValue = wholeDefault(1000),
     .min = 0,
     .money = true},
    {.key = "maximumCredit",
     .label = "Crédito máximo (MZN)",
     .defaultValue = wholeDefault(500000),
     .min = 1,
     .money = true},
    {.key = "frequency",
     .label = "Periodicidade padrão",
     .defaultValue = textDefault("Mensal"),
     .options = kFrequencies},
    {.key = "interestMethod",
     .label = "Método de juros",
     .defaultValue = textDefault("Saldo devedor"),
     .options = kInterestMethods},
    {.key = "interestRate",
     .label = "Taxa de juros por período (%)",
     .defaultValue = wholeDefault(3),
     .min = 0,
     .max = 100},
    {.key = "dailyInterest",
     .label = "Juros de mora ao dia (%)",
     .defaultValue = realDefault(0.1),
     .min = 0,
     .max = 100},
    {.key = "rounding",
     .label = "Arredondamento",
     .defaultValue = textDefault("Comercial"),
     .options = kRounding},
    {.key = "graceDays",
     .label = "Carência (dias)",
     .defaultValue = wholeDefault(0),
     .min = 0,
     .max = 365},
    {.key = "lateTolerance",
     .label = "Tolerância de atraso (dias)",
     .defaultValue = wholeDefault(3),
     .min = 0,
     .max = 90},
    {.key = "latePenalty",
     .label = "Multa fixa (MZN)",
     .defaultValue = wholeDefault(150),
     .min = 0,
     .money = true},
    {.key = "effortRate",
     .label = "Taxa de esforço máxima (%)",
     .defaultValue = wholeDefault(35),
     .min = 1,
     .max = 100},
};

// minimumAge cannot go below 18 or above 75. requiredDocuments and overrideFields are free text
// whose defaults separate items with ";", but no code here splits or checks those items.
constexpr SettingField kCreditEligibility[] = {
    {.key = "guarantors",
     .label = "Número mínimo de avalistas",
     .defaultValue = wholeDefault(1),
     .min = 0,
     .max = 5},
    {.key = "collateral", .label = "Exigir garantia", .defaultValue = flagDefault(true)},
    {.key = "minimumAge",
     .label = "Idade mínima",
     .defaultValue = wholeDefault(18),
     .min = 18,
     .max = 75},
    {.key = "requiredDocuments",
     .label = "Documentos obrigatórios",
     .defaultValue =
         textDefault("BI / DIRE; NUIT; comprovativo de residência; comprovativo de rendimento")},
    {.key = "eligibility",
     .label = "Critérios gerais",
     .defaultValue = textDefault("Capacidade de pagamento verificada; identificação válida; "
                                 "ausência de dívida vencida não regularizada.")},
    {.key = "productOverride",
     .label = "Permitir sobrescrita pelo produto",
     .defaultValue = flagDefault(true),
     .hint =
         "Os produtos podem substituir taxa, prazo e periodicidade, dentro dos limites globais."},
    {.key = "overrideFields",
     .label = "Campos sobrescrevíveis",
     .defaultValue = textDefault("Taxa de juros; prazo; periodicidade; carência")},
};

// Each fee value is bounded only below, by 0, and is not a money field, so it parses as a plain
// number. Its whole default rejects fractions. The paired type field is not consulted by
// validateSetting.
constexpr SettingField kCreditCycle[] = {
    {.key = "automaticCollection",
     .label = "Cobrança automática",
     .defaultValue = flagDefault(false)},
    {.key = "earlySettlement",
     .label = "Permitir liquidação antecipada",
     .defaultValue = flagDefault(true)},
    {.key = "refinance", .label = "Permitir refinanciamento", .defaultValue = flagDefault(true)},
    {.key = "restructure", .label = "Permitir reestruturação", .defaultValue = flagDefault(true)},
    {.key = "signedContract",
     .label = "Exigir contrato assinado antes do desembolso",
     .defaultValue = flagDefault(true)},
    {.key = "stampDutyType",
     .label = "Imposto de selo — tipo",
     .defaultValue = textDefault("Percentagem"),
     .options = kFeeTypes},
    {.key = "stampDuty",
     .label = "Imposto de selo — valor",
     .defaultValue = wholeDefault(0),
     .min = 0},
    {.key = "disbursementFeeType",
     .label = "Taxa de desembolso — tipo",
     .defaultValue = textDefault("Percentagem"),
     .options = kFeeTypes},
    {.key = "disbursementFee",
     .label = "Taxa de desembolso — valor",
     .defaultValue = wholeDefault(1),
     .min = 0},
    {.key = "preparationFeeType",
     .label = "Taxa de preparo — tipo",
     .defaultValue = textDefault("Valor fixo"),
     .options = kFeeTypes},
    {.key = "preparationFee",
     .label = "Taxa de preparo — valor",
     .defaultValue = wholeDefault(100),
     .min = 0},
    {.key = "feePayer",
     .label = "Responsável pelas taxas",
     .defaultValue = textDefault("Cliente"),
     .options = kFeePayers},
    {.key = "creditStates",
     .label = "Estados do crédito",
     .defaultValue = textDefault("Rascunho; Em análise; Aprovado; Rejeitado; Contratado; "
                                 "Desembolsado; Em cobrança; Liquidado; Reestruturado")},
};

// escalationAmount is a money field with a floor of 1. approvalLevels is bounded to 1..5 and
// approvalDeadline to 1..720 hours.
constexpr SettingField kEscalation[] = {
    {.key = "selfApproval",
     .label = "Permitir aprovação do próprio pedido",
     .defaultValue = flagDefault(false)},
    {.key = "escalationAmount",
     .label = "Autorização superior a partir de (MZN)",
     .defaultValue = wholeDefault(100000),
     .min = 1,
     .money = true},
    {.key = "escalationRole",
     .label = "Perfil de autorização superior",
     .defaultValue = textDefault("Gestor"),
     .options = kEscalationRoles},
    {.key = "approvalLevels",
     .label = "Níveis de aprovação",
     .defaultValue = wholeDefault(2),
     .min = 1,
     .max = 5},
    {.key = "approvalDeadline",
     .label = "Prazo por etapa (horas)",
     .defaultValue = wholeDefault(48),
     .min = 1,
     .max = 720},
};

// sequenceDigits is bounded to 4..10. The two long texts are free text with only the empty check
// applied.
constexpr SettingField kIdentifiers[] = {
    {.key = "includeYear", .label = "Incluir ano", .defaultValue = flagDefault(true)},
    {.key = "includeBranch",
     .label = "Incluir código da agência",
     .defaultValue = flagDefault(true)},
    {.key = "sequenceDigits",
     .label = "Dígitos da sequência",
     .defaultValue = wholeDefault(6),
     .min = 4,
     .max = 10},
    {.key = "resetSequence",
     .label = "Reiniciar sequência",
     .defaultValue = textDefault("Anualmente"),
     .options = kSequenceResets},
    {.key = "legalText",
     .label = "Texto legal complementar",
     .defaultValue =
         textDefault("As condições particulares e o plano de prestações integram o contrato. O "
                     "cliente declara ter recebido informação sobre os custos do crédito.")},
    {.key = "documentNotes",
     .label = "Observações institucionais",
     .defaultValue =
         textDefault("Conserve este documento. Para esclarecimentos contacte a sua agência.")},
};

// financialLimit is the only money field in this table and has a floor of 0. The category lists
// are ";"-separated free text that nothing here parses.
constexpr SettingField kFinanceRules[] = {
    {.key = "paymentMethods",
     .label = "Formas de pagamento",
     .defaultValue = textDefault("Numerário; Transferência bancária; M-Pesa; e-Mola; mKesh")},
    {.key = "incomeCategories",
     .label = "Categorias de receitas",
     .defaultValue = textDefault("Juros; Comissões; Multas; Outras receitas")},
    {.key = "expenseCategories",
     .label = "Categorias de despesas",
     .defaultValue = textDefault("Pessoal; Renda; Serviços; Transporte; Outras despesas")},
    {.key = "costCenters",
     .label = "Centros de custo",
     .defaultValue = textDefault("Sede; Agência Matola; Agência Beira")},
    {.key = "reversalReason",
     .label = "Exigir motivo para estornos",
     .defaultValue = flagDefault(true)},
    {.key = "reversalApproval",
     .label = "Exigir aprovação de estornos",
     .defaultValue = flagDefault(true)},
    {.key = "financialLimit",
     .label = "Limite sem aprovação superior (MZN)",
     .defaultValue = wholeDefault(25000),
     .min = 0,
     .money = true},
    {.key = "dailyClosing",
     .label = "Exigir fecho diário de caixa",
     .defaultValue = flagDefault(true)},
    {.key = "periodClosing",
     .label = "Fecho do período",
     .defaultValue = textDefault("Mensal"),
     .options = kPeriodClosings},
    {.key = "closedPeriodLock",
     .label = "Bloquear movimentos em períodos fechados",
     .defaultValue = flagDefault(true)},
    {.key = "paymentReference",
     .label = "Exigir referência em pagamentos electrónicos",
     .defaultValue = flagDefault(true)},
};

// quietStart and quietEnd must be HH:mm. replyEmail lower-cases to a key containing "email", so it
// gets the e-mail pattern once it is non-empty.
constexpr SettingField kChannels[] = {
    {.key = "smsEnabled", .label = "Activar SMS", .defaultValue = flagDefault(true)},
    {.key = "emailEnabled", .label = "Activar e-mail", .defaultValue = flagDefault(true)},
    {.key = "internalEnabled",
     .label = "Activar notificações internas",
     .defaultValue = flagDefault(true)},
    {.key = "reminderDays",
     .label = "Antecedência do lembrete (dias)",
     .defaultValue = wholeDefault(5),
     .min = 1,
     .max = 30},
    {.key = "senderName", .label = "Nome do remetente", .defaultValue = textDefault("Tolvenar")},
    {.key = "replyEmail", .label = "E-mail de resposta", .defaultValue = textDefault("")},
    {.key = "quietStart",
     .label = "Início do horário de silêncio",
     .defaultValue = textDefault("20:00")},
    {.key = "quietEnd",
     .label = "Fim do horário de silêncio",
     .defaultValue = textDefault("08:00")},
};

// backupTime shares the HH:mm check with the quiet-hour fields. backupRetention and logRetention
// both cap at 3650 days.
constexpr SettingField kBackup[] = {
    {.key = "backupEnabled", .label = "Backup automático", .defaultValue = flagDefault(true)},
    {.key = "backupFrequency",
     .label = "Frequência",
     .defaultValue = textDefault("Diária"),
     .options = kBackupFrequencies},
    {.key = "backupTime", .label = "Hora do backup", .defaultValue = textDefault("23:00")},
    {.key = "backupRetention",
     .label = "Retenção de backups (dias)",
     .defaultValue = wholeDefault(90),
     .min = 7,
     .max = 3650},
    {.key = "dataRetention",
     .label = "Retenção de dados (anos)",
     .defaultValue = wholeDefault(10),
     .min = 1,
     .max = 30},
    {.key = "logRetention",
     .label = "Retenção de logs (dias)",
     .defaultValue = wholeDefault(365),
     .min = 30,
     .max = 3650},
    {.key = "saveLogs",
     .label = "Registar eventos de auditoria",
     .defaultValue = flagDefault(true),
     .hint = "O histórico de alterações deste módulo é sempre conservado."},
    {.key = "exportFormat",
     .label = "Formato de exportação",
     .defaultValue = textDefault("JSON"),
     .options = kExportFormats},
};

// Every field here except holidays is a choice from an option list. holidays is free text in the
// dd/MM form given by its label and is not parsed.
constexpr SettingField kRegional[] = {
    {.key = "language",
     .label = "Idioma",
     .defaultValue = textDefault("Português (Moçambique)"),
     .options = kLanguages},
    {.key = "currency",
     .label = "Moeda padrão",
     .defaultValue = textDefault("MZN"),
     .options = kCurrencies},
    {.key = "timezone",
     .label = "Fuso horário",
     .defaultValue = textDefault("Africa/Maputo"),
     .options = kTimezones},
    {.key = "phonePrefix",
     .label = "Indicativo telefónico",
     .defaultValue = textDefault("+258"),
     .options = kPhonePrefixes},
    {.key = "dateFormat",
     .label = "Formato de data",
     .defaultValue = textDefault("dd/MM/yyyy"),
     .options = kDateFormats},
    {.key = "decimalSeparator",
     .label = "Separador decimal",
     .defaultValue = textDefault("Vírgula"),
     .options = kDecimalSeparators},
    {.key = "weekStart",
     .label = "Início da semana",
     .defaultValue = textDefault("Segunda-feira"),
     .options = kWeekStarts},
    {.key = "businessDays",
     .label = "Dias úteis",
     .defaultValue = textDefault("Segunda a sexta"),
     .options = kBusinessDays},
    {.key = "holidays",
     .label = "Feriados adicionais (dd/MM)",
     .defaultValue = textDefault("01/01; 03/02; 07/04; 01/05; 25/06; 07/09; 25/09; 04/10; 25/12")},
    {.key = "dueDateRule",
     .label = "Vencimento em dia não útil",
     .defaultValue = textDefault("Próximo dia útil"),
     .options = kDueDateRules},
};

// ---- sections and categories ---------------------------------------------------------------

constexpr SettingsSection kInstitutionSections[] = {
    {"Identificação da instituição",
     "Informações usadas nos documentos e na comunicação institucional.", kIdentification},
    {"Contactos e localização", "Contactos públicos da sede e endereço para correspondência.",
     kContacts},
    {"Dados bancários", "Conta institucional de referência nos documentos.", kBanking},
};
// Each section pairs a title and a description with one field table. The span is deduced from the
// array, so adding a field to a table needs no count updated anywhere.
constexpr SettingsSection kIdentitySections[] = {
    {"Assinatura institucional", "Defina o signatário padrão e as informações da emissão.",
     kSignature},
    {"Marca de água", "Aplicação discreta nas páginas e documentos, sem interferir com a leitura.",
     kWatermark},
};
constexpr SettingsSection kSecuritySections[] = {
    {"Palavras-passe", "Políticas aplicadas ao acesso e à autenticação da organização.",
     kPasswords},
    {"Sessões e operações sensíveis",
     "Regras para sessões e operações que exigem protecção adicional.", kSessions},
};
// Changing either table here changes both the defaults and the validation that appearance settings
// go through, because both read the same field entries.
constexpr SettingsSection kAppearanceSections[] = {
    {"Aparência", "As alterações só são aplicadas ao sistema depois de guardar.", kLook},
    {"Menu lateral",
     "Escolha uma cor para um menu de cor sólida ou um gradiente pré-definido. O contraste do "
     "texto e dos ícones é ajustado automaticamente.",
     kSidebar},
};
constexpr SettingsSection kCreditSections[] = {
    {"Valores e cálculo", "Valores globais sujeitos às políticas aprovadas pela instituição.",
     kCreditValues},
    {"Garantias e elegibilidade", "Requisitos comuns a novos pedidos de crédito.",
     kCreditEligibility},
    {"Desembolso e ciclo de crédito", "Regras para emissão, liquidação e renegociação.",
     kCreditCycle},
};
constexpr SettingsSection kWorkflowSections[] = {
    {"Autorizações superiores", "Encaminhamento de operações que excedem a autonomia do perfil.",
     kEscalation},
};
constexpr SettingsSection kNumberingSections[] = {
    {"Composição dos identificadores",
     "Regras usadas na composição dos identificadores institucionais.", kIdentifiers},
};
constexpr SettingsSection kFinanceSections[] = {
    {"Regras financeiras", "Configuração comum a desembolsos, reembolsos e movimentos internos.",
     kFinanceRules},
};
constexpr SettingsSection kNotificationSections[] = {
    {"Canais e lembretes", "Canais e horários usados nas comunicações da instituição.", kChannels},
};
constexpr SettingsSection kDataSections[] = {
    {"Backup e retenção", "Políticas de backup, retenção e portabilidade das configurações.",
     kBackup},
};
constexpr SettingsSection kRegionalSections[] = {
    {"Idioma e formatos", "Pré-visualize os formatos antes de guardar.", kRegional},
};

// The order of this array fixes the order of settingFields, and so the order in which
// defaultSettings writes the keys. Each entry holds an id, a title, a description, its sections
// and a flag. "users" has an empty section list, so it contributes no fields.
constexpr SettingsCategory kCategories[] = {
    {"institution", "Dados institucionais",
     "Identificação, contactos, contas bancárias e rede de agências.", kInstitutionSections, false},
    {"identity", "Identidade e documentos",
     "Uma identidade consistente em todo o sistema e nos documentos oficiais.", kIdentitySections,
     false},
    {"users",
     "Utilizadores e permissões",
     "Pessoas, perfis e acesso por módulo e operação.",
     {},
     true},
    {"security", "Segurança e acesso",
     "Políticas de acesso e rastreabilidade das alterações institucionais.", kSecuritySections,
     true},
    {"appearance", "Personalização",
     "Tema, cores e apresentação com pré-visualização antes de aplicar.", kAppearanceSections,
     false},
    {"credit", "Configurações de crédito",
     "Parâmetros globais e limites para a configuração dos produtos.", kCreditSections, true},
    {"workflow", "Fluxos e aprovações",
     "Responsáveis, limites e segregação de funções em cada etapa.", kWorkflowSections, true},
    {"numbering", "Numeração e documentos", "Sequências, templates e textos institucionais.",
     kNumberingSections, true},
    {"finance", "Financeiro", "Contas, meios de pagamento, controlo e fechos financeiros.",
     kFinanceSections, true},
    {"notifications", "Notificações e comunicação", "Mensagens e lembretes por evento e canal.",
     kNotificationSections, false},
    {"data", "Dados e integrações", "Backup, portabilidade e acompanhamento dos serviços ligados.",
     kDataSections, true},
    {"regional", "Preferências regionais", "Formatos e calendário adaptados a Moçambique.",
     kRegionalSections, false},
};

// ---- record lists --------------------------------------------------------------------------

constexpr sv kStructuredKeys[] = {
    "assets",  "branches",  "users",    "roles",    "permissions", "workflow",    "sequences",
    "signers", "templates", "accounts", "messages", "sessions",    "integrations"};
// These ten keys are exactly the ones defaultRecordLists fills with arrays of flat string records.
// assets (an object), roles (plain strings) and permissions (an object of arrays) appear only in
// kStructuredKeys.
constexpr sv kRecordListKeys[] = {"branches",  "users",    "workflow", "sequences", "signers",
                                  "templates", "accounts", "messages", "sessions",  "integrations"};
// Drives defaultRecordLists, which creates one signer and one template per entry, in this order.
constexpr sv kDocumentTypes[] = {"Contrato", "Recibo", "Comprovativo", "Relatório",
                                 "Mapa financeiro"};
// The order matters: defaultPermissions grants rights by index, and the first three and first six
// entries get different defaults.
constexpr sv kModules[] = {"Clientes",   "Crédito",      "Contratos",  "Cobranças", "Financeiro",
                           "Relatórios", "Utilizadores", "Definições", "Auditoria"};
// Gestor receives all eleven actions in this order for every module.
constexpr sv kActions[] = {"Visualizar", "Criar",    "Editar",      "Eliminar",
                           "Aprovar",    "Rejeitar", "Desembolsar", "Estornar",
                           "Exportar",   "Imprimir", "Administrar"};

// Copies a view into an owned std::string, so the Json value keeps its own text.
std::string str(sv text) {
    return std::string(text);
}

// Every value becomes a JSON string. For example, {"next", "1"} stores the text "1", not the
// number 1, which is why limits and counters below appear in quotes.
Json record(std::initializer_list<std::pair<sv, sv>> members) {
    Json result = Json::object();
    for (const auto& [key, value] : members) {
        result[str(key)] = str(value);
    }
    return result;
}

// Returns role → module → array of action names. Every role gets a key for every module, with an
// empty array where it has no rights, so readers find all nine module keys under each role.
Json defaultPermissions() {
    Json permissions = Json::object();
    Json manager = Json::object();
    Json operatorRole = Json::object();
    Json guarantor = Json::object();
    for (std::size_t m = 0; m < std::size(kModules); ++m) {
        // The full action list is rebuilt for each module, so each manager entry is its own array.
        Json all = Json::array();
        for (sv action : kActions) {
            all.push_back(str(action));
        }
        manager[str(kModules[m])] = all;
        // The first six modules are the operator's daily work; the last three are administration.
        operatorRole[str(kModules[m])] =
            m < 6 ? Json::array({"Visualizar", "Criar", "Editar", "Imprimir"}) : Json::array();
        // Avalista may only view, and only in Clientes, Crédito and Contratos, the first three
        // modules.
        guarantor[str(kModules[m])] = m < 3 ? Json::array({"Visualizar"}) : Json::array();
    }
    // These three role names are the same strings that defaultRecordLists puts under "roles".
    permissions["Gestor"] = manager;
    permissions["Operador"] = operatorRole;
    permissions["Avalista"] = guarantor;
    return permissions;
}

// Builds the eight default approval stages in process order, each as a string record holding a
// stage, a role, a limit and a required flag.
Json defaultWorkflow() {
    constexpr sv stages[] = {"Solicitação", "Análise",    "Avaliação", "Aprovação / rejeição",
                             "Contrato",    "Desembolso", "Cobrança",  "Liquidação"};
    Json list = Json::array();
    for (std::size_t i = 0; i < std::size(stages); ++i) {
        // The numbering is 1-based so that the role and limit rules below read as stage numbers.
        const std::size_t stage = i + 1;
        // Stages 1, 5 and 7 (Solicitação, Contrato, Cobrança) go to Operador and stage 3
        // (Avaliação) goes to Avalista. Stages 2, 4, 6 and 8 go to Gestor.
        const sv role = (stage == 1 || stage == 5 || stage == 7) ? sv("Operador")
                        : stage == 3                             ? sv("Avalista")
                                                                 : sv("Gestor");
        // Stages 1–3 get the limit "50000" and stages 4–8 get "500000", so Aprovação / rejeição,
        // as stage 4, already carries the higher limit.
        list.push_back(record({{"stage", stages[i]},
                               {"role", role},
                               {"limit", stage <= 3 ? sv("50000") : sv("500000")},
                               {"required", "Sim"}}));
    }
    return list;
}

// Each document kind gets a three-letter prefix and a starting "next" of "1", stored as text.
Json defaultSequences() {
    constexpr std::pair<sv, sv> documents[] = {
        {"Cliente", "CLI"},   {"Pedido", "PED"}, {"Crédito", "CRE"},    {"Contrato", "CTR"},
        {"Prestação", "PRE"}, {"Recibo", "REC"}, {"Desembolso", "DES"}, {"Reembolso", "REE"}};
    Json list = Json::array();
    for (const auto& [document, prefix] : documents) {
        list.push_back(record({{"document", document}, {"prefix", prefix}, {"next", "1"}}));
    }
    return list;
}

// Builds one active SMS template per event, in the order of the events array.
Json defaultMessages() {
    constexpr sv events[] = {"Crédito aprovado",  "Crédito rejeitado", "Desembolso efectuado",
                             "Prestação próxima", "Prestação vencida", "Crédito em atraso",
                             "Pagamento recebido"};
    Json list = Json::array();
    for (sv event : events) {
        // The event name is inserted verbatim mid-sentence, for example "Olá {cliente}, Pagamento
        // recebido. Referência {referencia}, …". The placeholders in braces stay literally in the
        // text.
        const std::string body = "Olá {cliente}, " + str(event) +
                                 ". Referência {referencia}, valor {valor} MZN. Contacte "
                                 "{instituicao} para mais informações.";
        Json message = Json::object();
        message["event"] = str(event);
        message["channel"] = "SMS";
        message["body"] = body;
        message["active"] = "Sim";
        list.push_back(message);
    }
    return list;
}

// Takes the settings by value and returns them after assigning every key in kStructuredKeys. Any
// value already stored under one of those keys is replaced.
Json defaultRecordLists(Json settings) {
    // assets starts as an empty object, unlike the other entries, which are arrays.
    settings["assets"] = Json::object();
    settings["branches"] = Json::array({record({{"code", "SED"},
                                                {"name", "Sede"},
                                                {"address", "Endereço por configurar"},
                                                {"phone", "+258 00 000 0000"},
                                                {"manager", "Gestor da instituição"},
                                                {"status", "Activa"}})});
    // The single initial user belongs to branch "SED", the code of the only branch created just
    // above.
    settings["users"] = Json::array({record({{"id", "USR-001"},
                                             {"name", "Gestor da instituição"},
                                             {"email", "gestor@example.com"},
                                             {"phone", "+258 00 000 0000"},
                                             {"role", "Gestor"},
                                             {"branch", "SED"},
                                             {"status", "Activo"},
                                             {"lastAccess", "Nunca"},
                                             {"address", "Por configurar"},
                                             {"history", "Perfil inicial da instituição."}})});
    settings["roles"] = Json::array({"Gestor", "Operador", "Avalista"});
    settings["permissions"] = defaultPermissions();
    settings["workflow"] = defaultWorkflow();
    settings["sequences"] = defaultSequences();
    Json signers = Json::array();
    Json templates = Json::array();
    // Walks kDocumentTypes once to build both lists, so signers and templates have the same length
    // and order. Each template title is the type followed by " institucional".
    for (sv type : kDocumentTypes) {
        signers.push_back(record(
            {{"document", type}, {"name", "Gestor da instituição"}, {"position", "Gestor"}}));
        Json entry = Json::object();
        entry["document"] = str(type);
        entry["title"] = str(type) + " institucional";
        entry["body"] =
            "Documento emitido por {instituicao} para {cliente}. Referência: {referencia}.";
        entry["active"] = "Sim";
        templates.push_back(entry);
    }
    settings["signers"] = signers;
    settings["templates"] = templates;
    settings["accounts"] = Json::array({record({{"code", "CX-SED"},
                                                {"name", "Caixa principal"},
                                                {"type", "Caixa"},
                                                {"currency", "MZN"},
                                                {"status", "Activa"}})});
    settings["messages"] = defaultMessages();
    // Three sample session records. Only the first is marked "Actual"; the others are "Activa".
    settings["sessions"] = Json::array({record({{"user", "Gestor da instituição"},
                                                {"device", "Chrome · Windows 11"},
                                                {"location", "Maputo"},
                                                {"lastAccess", "20/09/2026 09:42"},
                                                {"status", "Actual"}}),
                                        record({{"user", "Operador de exemplo"},
                                                {"device", "Edge · Windows 11"},
                                                {"location", "Matola"},
                                                {"lastAccess", "20/09/2026 08:17"},
                                                {"status", "Activa"}}),
                                        record({{"user", "Avalista de exemplo"},
                                                {"device", "Safari · iPhone"},
                                                {"location", "Beira"},
                                                {"lastAccess", "19/09/2026 16:30"},
                                                {"status", "Activa"}})});
    // Sample integration records. The first two are marked "Simulado" and the rest "Não ligado",
    // with a dash in place of a last check.
    settings["integrations"] = Json::array({record({{"name", "SMS · Gateway local"},
                                                    {"type", "SMS"},
                                                    {"status", "Simulado"},
                                                    {"lastCheck", "20/09/2026 09:00"}}),
                                            record({{"name", "E-mail institucional"},
                                                    {"type", "E-mail"},
                                                    {"status", "Simulado"},
                                                    {"lastCheck", "20/09/2026 09:00"}}),
                                            record({{"name", "M-Pesa"},
                                                    {"type", "Pagamentos"},
                                                    {"status", "Não ligado"},
                                                    {"lastCheck", "—"}}),
                                            record({{"name", "e-Mola"},
                                                    {"type", "Pagamentos"},
                                                    {"status", "Não ligado"},
                                                    {"lastCheck", "—"}}),
                                            record({{"name", "WhatsApp Business"},
                                                    {"type", "Comunicação"},
                                                    {"status", "Não ligado"},
                                                    {"lastCheck", "—"}})});
    return settings;
}

// ---- checks --------------------------------------------------------------------------------

// How a limit shows in a message: money in cents notation, anything else as a decimal number
// that always carries a decimal digit (8.0, 0.5).
QString limit(const SettingField& field, double value) {
    if (field.money) {
        return unitsAmount(value);
    }
    // The 1e15 bound keeps the value well inside the range where the qint64 cast is exact. A min
    // of 8 prints "8.0" and a max of 1440 prints "1440.0", while 0.1 falls through to the shortest
    // form, "0.1".
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return QString::number(qint64(value)) + QStringLiteral(".0");
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// hasMatch succeeds on a match anywhere in the text, so every pattern passed here is anchored with
// ^ and $ to cover the whole text.
bool matches(const QString& text, const QRegularExpression& pattern) {
    return pattern.match(text).hasMatch();
}

// Compiled once on first call and reused. It accepts "#" plus exactly six hex digits in either
// case: "#0a84FF" passes, while "#FFF" and "#FF9500AA" fail.
const QRegularExpression& hexColour() {
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return pattern;
}

} // namespace

// Maps the stored kind to a Json value, widening whole numbers to int64. A kind value outside the
// four cases falls out of the switch and yields a default-constructed Json.
Json SettingDefault::toJson() const {
    switch (kind) {
    case SettingKind::Text:
        return Json(std::string(text));
    case SettingKind::Whole:
        return Json(static_cast<std::int64_t>(whole));
    case SettingKind::Real:
        return Json(real);
    case SettingKind::Boolean:
        return Json(boolean);
    }
    return Json();
}

// Converts each option through settingText, keeping table order. A field without options yields an
// empty list.
QStringList SettingField::optionTexts() const {
    QStringList texts;
    for (sv option : options) {
        texts << settingText(option);
    }
    return texts;
}

// Converts the candidate to UTF-8 and compares bytes with each option, so "claro" does not match
// "Claro". A field with no options answers false for every text.
bool SettingField::allows(const QString& option) const {
    const QByteArray utf8 = option.toUtf8();
    const sv wanted(utf8.constData(), std::size_t(utf8.size()));
    for (sv candidate : options) {
        if (candidate == wanted) {
            return true;
        }
    }
    return false;
}

// A span over the static category array; it stays valid for the whole run.
std::span<const SettingsCategory> settingsCategories() {
    return kCategories;
}

// Built on first call by walking categories, then sections, then fields. Function-local static
// initialisation runs once, even when several threads call at the same time. The stored pointers
// point into static arrays, so they never dangle.
std::span<const SettingField* const> settingFields() {
    static const std::vector<const SettingField*> fields = [] {
        std::vector<const SettingField*> all;
        for (const SettingsCategory& category : kCategories) {
            for (const SettingsSection& section : category.sections) {
                for (const SettingField& field : section.fields) {
                    all.push_back(&field);
                }
            }
        }
        return all;
    }();
    return fields;
}

// A linear scan in settingFields order that returns the first field with an equal key. An unknown
// key returns nullptr; so does a structured key such as "users", since it names a record list, not
// a field.
const SettingField* settingField(std::string_view key) {
    for (const SettingField* field : settingFields()) {
        if (field->key == key) {
            return field;
        }
    }
    return nullptr;
}

// Each of these thirteen keys is written by defaultRecordLists.
std::span<const std::string_view> structuredSettingKeys() {
    return kStructuredKeys;
}
std::span<const std::string_view> recordListKeys() {
    return kRecordListKeys;
}
std::span<const std::string_view> documentTypes() {
    return kDocumentTypes;
}
std::span<const std::string_view> permissionModules() {
    return kModules;
}
std::span<const std::string_view> permissionActions() {
    return kActions;
}

// Seeds one JSON member per field from its default, then lets defaultRecordLists add the thirteen
// structured keys. The result holds every field key plus every structured key.
Json defaultSettings() {
    Json settings = Json::object();
    for (const SettingField* field : settingFields()) {
        settings[std::string(field->key)] = field->defaultValue.toJson();
    }
    return defaultRecordLists(std::move(settings));
}

// Checks run in a fixed order, and the first failing check's message is returned. The order is:
// required, numeric parse and bounds, then the key-specific formats. std::nullopt means the text
// is accepted.
std::optional<QString> validateSetting(const SettingField& field, const QString& raw) {
    // Surrounding whitespace is ignored by every check below, so "  5 " is judged as "5".
    const QString text = raw.trimmed();
    if (field.required && text.isEmpty()) {
        return QStringLiteral("Campo obrigatório.");
    }
    // Empty optional text is accepted here, before any number or format rule can reject it.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (field.defaultValue.isNumber()) {
        std::optional<double> value;
        if (field.money) {
            value = moneyValue(text);
        } else {
            QString decimal = text;
            // A comma is accepted as the decimal mark, so "0,5" parses as 0.5. "1.000,5" becomes
            // "1.000.5" and fails to parse.
            decimal.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double parsed = decimal.toDouble(&ok);
            if (ok) {
                value = parsed;
            }
        }
        // Rejects text that did not parse, and infinities or NaN that parsing may yield.
        if (!value || !std::isfinite(*value)) {
            return QStringLiteral("Introduza um número válido.");
        }
        // Money fields skip the whole-number test even when their default is whole; only plain
        // fields with a whole default reject fractions.
        if (!field.money && field.defaultValue.kind == SettingKind::Whole &&
            *value != std::floor(*value)) {
            return QStringLiteral("Introduza um número inteiro.");
        }
        // min and max are optional; a field without one is unbounded on that side. passwordLength
        // with "7" returns "Mínimo: 8.0.".
        if (field.min && *value < *field.min) {
            return QStringLiteral("Mínimo: ") + limit(field, *field.min) + QLatin1Char('.');
        }
        if (field.max && *value > *field.max) {
            return QStringLiteral("Máximo: ") + limit(field, *field.max) + QLatin1Char('.');
        }
    }
    if (field.key == "sidebarIconColors") {
        static const QRegularExpression entry(QStringLiteral("^[^=]+=\\s*#[0-9a-fA-F]{6}$"));
        // Splits on ";" and skips empty pieces, so a trailing ";" is harmless. "Clientes=#FF3B30;
        // Simulador=#34C759" gives two pieces, and each matches a name without "=", then "=",
        // optional spaces and a hex colour.
        for (const QString& part : text.split(QLatin1Char(';'))) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty() && !matches(trimmed, entry)) {
                return QStringLiteral("Use Menu=#RRGGBB separados por \";\".");
            }
        }
    }
    // Exactly nine ASCII digits are required, with nothing between them, so "123 456 789" fails.
    // The default "000000000" passes.
    if (field.key == "nuit") {
        static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
        if (!matches(text, nineDigits)) {
            return QStringLiteral("O NUIT deve conter 9 dígitos.");
        }
    }
    if (field.defaultValue.kind == SettingKind::Text &&
        field.keyText().toLower().contains(QLatin1String("email"))) {
        static const QRegularExpression email(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
        if (!matches(text, email)) {
            return QStringLiteral("E-mail inválido.");
        }
    }
    if (field.key == "phone") {
        static const QRegularExpression blanks(QStringLiteral("[\\s-]"));
        static const QRegularExpression mobile(QStringLiteral("^(\\+258)?[0-9]{9}$"));
        // Spaces and hyphens are removed first, so "+258 84-123-4567" compacts to "+258841234567"
        // and passes, while a "+27" number fails.
        QString compact = text;
        compact.remove(blanks);
        if (!matches(compact, mobile)) {
            return QStringLiteral("Use +258 seguido de 9 dígitos.");
        }
    }
    if (field.key == "website") {
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            return QStringLiteral("Use um endereço https:// válido.");
        }
    }
    // The suffix test is case-sensitive and exact, so it catches every key ending in "Color" but
    // not sidebarIconColors, which ends in "Colors".
    if (field.key.ends_with("Color") && !matches(text, hexColour())) {
        return QStringLiteral("Use uma cor hexadecimal, por exemplo #0078D4.");
    }
    if (field.key == "quietStart" || field.key == "quietEnd" || field.key == "backupTime") {
        // Two-digit hours 00–23 and minutes 00–59 are required, so "8:00" and "24:00" both fail.
        static const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
        if (!matches(text, clock)) {
            return QStringLiteral("Use HH:mm (00:00 a 23:59).");
        }
    }
    return std::nullopt;
}
