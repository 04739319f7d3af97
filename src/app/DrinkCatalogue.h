// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QLineEdit;
class QListWidget;

// One drink of the catalogue that ships with the program.
struct CatalogueDrink {
    QString group;
    QString name;
    float strength = 0.0f;
};

// The catalogue in its order: beers, wines, sparkling wines, cider,
// spirits, liqueurs and mixed drinks with their typical strengths.
const QList<CatalogueDrink> &drinkCatalogue();

// The catalogue's lines as drinks: "group<TAB>name<TAB>strength", '#'
// starts a comment; a line of another form is left out.
QList<CatalogueDrink> readCatalogue(const QString &text);

// A strength as the drink lists show it: one decimal, with a comma.
QString strengthText(float strength);

// "Aus Katalog": the catalogue in a list that a search field narrows, by
// name or group and without regard to case. Enter, a double click or "OK"
// takes the current drink.
class TfrmCatalogue final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCatalogue(QWidget *parent = nullptr);

    // The drink taken, none after a cancel.
    std::optional<CatalogueDrink> chosen() const;
    // Shows only the drinks that match, the first of them current.
    void search(const QString &text);

private:
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
};
