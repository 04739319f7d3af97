// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SplashScreen.h"

#include "core/ProgramInfo.h"
#include "desktop/Screen.h"
#include "graphics/Colors.h"
#include "graphics/Fonts.h"
#include "graphics/Images.h"
#include "widgets/ShadowedLabel.h"

#include <QBitmap>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

// Resources of a static library are registered by hand, outside any namespace.
static void registerSplashResources()
{
    Q_INIT_RESOURCE(SplashScreen);
}

namespace {

constexpr int FormWidth = 218;
constexpr int FormHeight = 324;

// Without smoothed edges the painted pixels are either there or not, so the
// window's shape can follow them exactly.
QFont crisp(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont titleFont()
{
    QFont font = graphics::arialFont();
    font.setPixelSize(27);
    font.setBold(true);
    return crisp(font);
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    registerSplashResources();
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Zechwert"));
    // The form paints no background; what lies under it shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(FormWidth, FormHeight);
    move((desktop::screenWidth() - FormWidth) / 2, (desktop::screenHeight() - FormHeight) / 2);

    createImage();
    createTitle();
    createCopyright();
    cutToPaintedPixels();
}

void TfrmSplash::createImage()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture = graphics::readPng(QStringLiteral(":/splash/splash.png"));
    Image1->setPixmap(picture);
    Image1->setGeometry(QRect(QPoint(0, 0), picture.size()));
}

void TfrmSplash::createTitle()
{
    ShadowedLabel1 = new TShadowedLabel(this);
    ShadowedLabel1->setObjectName(QStringLiteral("ShadowedLabel1"));
    ShadowedLabel1->setGeometry(15, 280, 187, 32);
    ShadowedLabel1->setFont(titleFont());
    ShadowedLabel1->setFontColor(core::clBlue);
    ShadowedLabel1->setTransparent(true);
    ShadowedLabel1->setShadowType(TShadowedLabel::shdDRight);
    ShadowedLabel1->setSolidShadow(true);
    ShadowedLabel1->setShadowColor(core::clWhite);
    ShadowedLabel1->setShadowDown(2);
    ShadowedLabel1->setShadowLeft(2);
    ShadowedLabel1->setCaption(QString::fromUtf8(ProgramLine));
}

void TfrmSplash::createCopyright()
{
    Label1 = new QLabel(QString::fromUtf8(CopyrightLine), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(crisp(graphics::formFont()));
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, graphics::toQColor(core::clBlue));
    Label1->setPalette(palette);
    Label1->move(15, 309);
    Label1->adjustSize();
}

// A translucent window shows what lies under it only where a compositing
// manager blends it; the window's shape does the same on every X server.
void TfrmSplash::cutToPaintedPixels()
{
    QImage painted(size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    setMask(QBitmap::fromImage(painted.createAlphaMask(Qt::ThresholdAlphaDither)));
}
