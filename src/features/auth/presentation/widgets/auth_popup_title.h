#pragma once

class QWidget;

// The title row of the first-user dialog: an add-person tile in the brand colour beside
// "Criar acesso" and its subtitle.
QWidget* authPopupTitle();
