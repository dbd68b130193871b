// Draws the program's own pictures into the folder given as the first argument, under the names the
// program looks them up by, and writes the resource file (the second argument) that serves them
// under ":/Resources", and the second brand's set under ":/Resources/VXQ". Plain shapes in a few
// colours, so each stays clear when scaled to an icon and the marks are told apart at a glance.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const QColor kCase(58, 66, 80);
const QColor kPanel(92, 104, 124);
const QColor kAccent(0, 150, 200);
const QColor kLight(230, 236, 242);

using tfDraw = std::function<void(QPainter&)>;

struct tcPicture
{
    const char* name;
    int width;
    int height;
    tfDraw draw;
};

// A 1U unit front seen from ahead, filling the icon.
void DrawUnit(QPainter& p, const QColor& front)
{
    p.setPen(QPen(kCase, 1.5));
    p.setBrush(front);
    p.drawRoundedRect(QRectF(2.5, 8.5, 40, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    for (int led = 0; led < 4; ++led)
        p.drawEllipse(QRectF(8 + led * 5, 14, 3, 3));
}

void DrawTrell(QPainter& p)
{
    DrawUnit(p, kPanel);
    p.setBrush(kAccent);
    p.drawRect(QRectF(31, 12, 8, 7));
}

void DrawClockMaster(QPainter& p)
{
    DrawUnit(p, kPanel);
    p.setPen(QPen(kCase, 1.5));
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QRectF(27, 5, 16, 16));
    p.drawLine(QPointF(35, 13), QPointF(35, 8));
    p.drawLine(QPointF(35, 13), QPointF(39, 13));
}

void DrawStagebox(QPainter& p)
{
    DrawUnit(p, kPanel);
    p.setPen(QPen(kCase, 1));
    p.setBrush(kLight);
    for (int jack = 0; jack < 2; ++jack)
        p.drawEllipse(QRectF(28 + jack * 7, 12.5, 6, 6));
}

void DrawBridge(QPainter& p)
{
    p.setPen(QPen(kCase, 1.5));
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(2.5, 10.5, 14, 11), 2, 2);
    p.drawRoundedRect(QRectF(28.5, 10.5, 14, 11), 2, 2);
    p.setPen(QPen(kAccent, 3));
    p.drawLine(QPointF(17, 16), QPointF(28, 16));
}

void DrawComputer(QPainter& p)
{
    p.setPen(QPen(kCase, 1.5));
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(10.5, 3.5, 24, 17), 2, 2);
    p.setBrush(kAccent);
    p.drawRect(QRectF(13, 6, 19, 12));
    p.setBrush(kPanel);
    p.drawRect(QRectF(19.5, 21.5, 6, 3));
    p.drawRoundedRect(QRectF(13.5, 24.5, 18, 3), 1, 1);
}

void DrawCard(QPainter& p)
{
    p.setPen(QPen(QColor(20, 90, 40), 1.5));
    p.setBrush(QColor(40, 150, 70));
    p.drawRect(QRectF(4.5, 6.5, 36, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 170, 40));
    for (int pin = 0; pin < 8; ++pin)
        p.drawRect(QRectF(7 + pin * 4, 25, 2, 3));
    p.setBrush(kCase);
    p.drawRect(QRectF(14, 11, 12, 9));
}

void DrawAes67(QPainter& p)
{
    DrawUnit(p, QColor(70, 120, 150));
    p.setPen(QPen(kLight, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(35, 11), QPointF(35, 21));
    p.drawLine(QPointF(30, 16), QPointF(40, 16));
    p.drawEllipse(QRectF(31, 12, 8, 8));
}

void DrawOtherMaker(QPainter& p)
{
    p.setPen(QPen(kCase, 1.5, Qt::DashLine));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(4.5, 6.5, 36, 18), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kCase);
    p.drawEllipse(QRectF(12, 13, 5, 5));
    p.drawEllipse(QRectF(20, 13, 5, 5));
    p.drawEllipse(QRectF(28, 13, 5, 5));
}

void DrawSurface(QPainter& p)
{
    QPainterPath desk;
    desk.moveTo(6, 26.5);
    desk.lineTo(39, 26.5);
    desk.lineTo(35, 6.5);
    desk.lineTo(10, 6.5);
    desk.closeSubpath();
    p.setPen(QPen(kCase, 1.5));
    p.setBrush(kPanel);
    p.drawPath(desk);
    p.setPen(QPen(kLight, 1.5));
    for (int fader = 0; fader < 5; ++fader) {
        const qreal x = 14 + fader * 4.5;
        p.drawLine(QPointF(x, 10), QPointF(x, 23));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int fader = 0; fader < 5; ++fader)
        p.drawRect(QRectF(12.5 + fader * 4.5, 12 + (fader % 3) * 4, 3, 3));
}

void DrawNotActive(QPainter& p)
{
    // Fades the icon under it and crosses out its link.
    p.fillRect(QRect(0, 0, 45, 31), QColor(255, 255, 255, 150));
    p.setPen(QPen(QColor(110, 110, 110), 2));
    p.drawLine(QPointF(33, 24), QPointF(42, 29));
    p.drawLine(QPointF(42, 24), QPointF(33, 29));
}

void DrawError(QPainter& p)
{
    p.setPen(QPen(QColor(150, 0, 0), 2));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QRectF(2, 2, 26, 26));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(20, 20));
    p.drawLine(QPointF(20, 10), QPointF(10, 20));
}

// A unit front whose display shows the identify pattern, a chequerboard, with rays around it
// that say it blinks; beside the detached identify dialog's texts.
void DrawIdentify(QPainter& p)
{
    p.setPen(QPen(kCase, 2));
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(4, 34, 112, 40), 4, 4);
    const QRectF display(14, 42, 56, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(display);
    p.setBrush(kAccent);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 7; ++column) {
            if ((row + column) % 2 == 0)
                p.drawRect(QRectF(display.left() + column * 8, display.top() + row * 8, 8, 8));
        }
    }
    p.setBrush(kLight);
    for (int led = 0; led < 3; ++led)
        p.drawEllipse(QRectF(80 + led * 10, 51, 6, 6));
    p.setPen(QPen(QColor(255, 200, 40), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = display.center();
    for (int ray = 0; ray < 7; ++ray) {
        const qreal angle = M_PI * (0.15 + 0.7 * ray / 6.0);
        const QPointF direction(std::cos(angle), -std::sin(angle));
        p.drawLine(centre + direction * 26, centre + direction * 36);
    }
}

// The system tree's groups: the managed system (three units on one line), units outside it (a
// faded unit with a dashed outline) and the AES67 devices (two stacked devices).
void DrawSystemGroup(QPainter& p)
{
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(22.5, 9), QPointF(22.5, 14));
    p.drawLine(QPointF(8, 14), QPointF(37, 14));
    for (const qreal x : {3.0, 17.0, 31.0}) {
        p.drawLine(QPointF(x + 5, 14), QPointF(x + 5, 18));
        p.setPen(QPen(kCase, 1.2));
        p.setBrush(kPanel);
        p.drawRoundedRect(QRectF(x, 18.5, 11, 8), 1.5, 1.5);
        p.setPen(QPen(kAccent, 2));
    }
    p.setPen(QPen(kCase, 1.2));
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(16.5, 2.5, 12, 7), 1.5, 1.5);
}

void DrawOutsideGroup(QPainter& p)
{
    p.setPen(QPen(QColor(120, 120, 120), 1.5, Qt::DashLine));
    p.setBrush(QColor(215, 215, 215));
    p.drawRoundedRect(QRectF(2.5, 8.5, 40, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    for (int led = 0; led < 4; ++led)
        p.drawEllipse(QRectF(8 + led * 5, 14, 3, 3));
}

void DrawAes67Group(QPainter& p)
{
    p.translate(0, -5);
    DrawAes67(p);
    p.translate(0, 10);
    DrawAes67(p);
}

// A failure under a unit: a red warning triangle.
void DrawFailure(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(22.5, 3);
    triangle.lineTo(36, 28);
    triangle.lineTo(9, 28);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(150, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(220, 30, 30));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22.5, 11), QPointF(22.5, 19));
    p.drawPoint(QPointF(22.5, 24));
}

// A configuration mark: a filled circle with a sign.
void DrawCfgMark(QPainter& p, const QColor& fill, const tfDraw& sign)
{
    p.setPen(QPen(kCase, 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    sign(p);
}

void DrawCpu(QPainter& p, int count)
{
    // Bars in the top-left corner: one for the first CPU, two for the second.
    p.setPen(QPen(kCase, 1));
    p.setBrush(QColor(255, 150, 0));
    for (int bar = 0; bar < count; ++bar)
        p.drawRect(QRectF(1.5 + bar * 5, 1.5, 3, 9));
}

void DrawDot(QPainter& p)
{
    // Saturated red, so a tint keeps it bright in any hue.
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(QRectF(35, 1, 9, 9));
}

// A brand's mark: level bars under its letter on a rounded square, drawn into `box`.
using tfMark = void (*)(QPainter&, const QRectF&);

// Scales the painter so the mark is drawn in a 44 x 44 square at the origin.
void MarkGround(QPainter& p, const QRectF& box)
{
    p.translate(box.topLeft());
    p.scale(box.width() / 44, box.height() / 44);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(0, 0, 44, 44), 8, 8);
    p.setBrush(kLight);
    for (int bar = 0; bar < 3; ++bar)
        p.drawRect(QRectF(10 + bar * 9, 36 - bar * 3, 6, 3 + bar * 3));
}

// The first brand's T.
void DrawFirstMark(QPainter& p, const QRectF& box)
{
    p.save();
    MarkGround(p, box);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 7, 28, 6));
    p.drawRect(QRectF(19, 13, 6, 14));
    p.restore();
}

// The second brand's V.
void DrawSecondMark(QPainter& p, const QRectF& box)
{
    p.save();
    MarkGround(p, box);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(22, 27), QPointF(34, 8)}));
    p.restore();
}

void DrawSmallIcon(QPainter& p, tfMark mark)
{
    mark(p, QRectF(2, 2, 44, 44));
}

QLinearGradient BannerGradient(int height)
{
    QLinearGradient gradient(0, 0, 0, height);
    // Light, so the actions' dark texts and icons on the bar stay readable.
    gradient.setColorAt(0, QColor(236, 241, 247));
    gradient.setColorAt(1, QColor(196, 210, 226));
    return gradient;
}

void DrawBannerLeft(QPainter& p, tfMark mark)
{
    p.fillRect(QRect(0, 0, 160, 48), BannerGradient(48));
    mark(p, QRectF(10, 8, 32, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 200, 120));
    for (int wave = 0; wave < 6; ++wave)
        p.drawRect(QRectF(54 + wave * 16, 30 - wave * 3, 10, 10 + wave * 3));
}

void DrawBannerCentre(QPainter& p)
{
    p.fillRect(QRect(0, 0, 16, 48), BannerGradient(48));
}

void DrawBannerRight(QPainter& p)
{
    p.fillRect(QRect(0, 0, 96, 48), BannerGradient(48));
    p.setPen(QPen(kAccent, 2));
    for (int arc = 0; arc < 3; ++arc)
        p.drawArc(QRectF(44 - arc * 10, 14 - arc * 10, 20 + arc * 20, 20 + arc * 20), -60 * 16,
                  120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(50, 20, 8, 8));
}

// The start-up splash, 480 x 300: the mark and the program's name on a dark ground, with the
// foot left plain for the version and notice lines the splash writes in white.
void DrawSplash(QPainter& p, tfMark mark)
{
    QLinearGradient ground(0, 0, 0, 300);
    ground.setColorAt(0, QColor(0x24, 0x3A, 0x5A));
    ground.setColorAt(1, QColor(0x0E, 0x16, 0x24));
    p.fillRect(QRect(0, 0, 480, 300), ground);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 200, 80));
    for (int bar = 0; bar < 22; ++bar) {
        const qreal height = 14 + 50 * std::abs(std::sin(bar * 0.45));
        p.drawRect(QRectF(24 + bar * 20, 236 - height, 12, height));
    }
    mark(p, QRectF(40, 56, 88, 88));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(46);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRectF(148, 56, 320, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Helmsview"));
    p.setPen(QPen(kAccent, 3));
    p.drawLine(QPointF(150, 118), QPointF(440, 118));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(kLight);
    p.drawText(QRectF(150, 122, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Audio network control"));
}

// A pin's state lamp on the LIO page: lit green, or dark.
void DrawLamp(QPainter& p, const QColor& centre, const QColor& rim)
{
    QRadialGradient glow(QPointF(7.5, 7.5), 8);
    glow.setColorAt(0, centre.lighter(150));
    glow.setColorAt(1, centre);
    p.setPen(QPen(rim, 1.5));
    p.setBrush(glow);
    p.drawEllipse(QRectF(2, 2, 14, 14));
}

const tcPicture kPictures[] = {
    {"square.png", 45, 31, DrawTrell},
    {"tree_iden.png", 120, 80, DrawIdentify},
    {"clkmstr.png", 45, 31, DrawClockMaster},
    {"trell_stagebox.png", 45, 31, DrawStagebox},
    {"bridgetrell.png", 45, 31, DrawBridge},
    {"computer.png", 45, 31, DrawComputer},
    {"rqx_card.png", 45, 31, DrawCard},
    {"aes67_dev.png", 45, 31, DrawAes67},
    {"3rdPartyDev.png", 45, 31, DrawOtherMaker},
    {"surface.png", 45, 31, DrawSurface},
    {"k7_grid.png", 45, 31, DrawSystemGroup},
    {"non_sys.png", 45, 31, DrawOutsideGroup},
    {"aes67_sys.png", 45, 31, DrawAes67Group},
    {"SDFailed.png", 45, 31, DrawFailure},
    {"not_active_overlay.png", 45, 31, DrawNotActive},
    {"error_overlay.png", 30, 30, DrawError},
    {"cfg_yes.png", 20, 20,
     [](QPainter& p) {
         DrawCfgMark(p, QColor(0, 160, 60), [](QPainter& q) {
             q.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 6)}));
         });
     }},
    {"cfg_maybe.png", 20, 20,
     [](QPainter& p) {
         DrawCfgMark(p, QColor(230, 170, 0),
                     [](QPainter& q) { q.drawLine(QPointF(5, 10), QPointF(15, 10)); });
     }},
    {"cfg_no.png", 20, 20,
     [](QPainter& p) {
         DrawCfgMark(p, QColor(210, 30, 30), [](QPainter& q) {
             q.drawLine(QPointF(6, 6), QPointF(14, 14));
             q.drawLine(QPointF(14, 6), QPointF(6, 14));
         });
     }},
    // The clear button of a search field.
    {"cancel.png", 20, 20,
     [](QPainter& p) {
         DrawCfgMark(p, QColor(140, 140, 140), [](QPainter& q) {
             q.drawLine(QPointF(7, 7), QPointF(13, 13));
             q.drawLine(QPointF(13, 7), QPointF(7, 13));
         });
     }},
    {"LIOon.png", 18, 18,
     [](QPainter& p) { DrawLamp(p, QColor(40, 200, 60), QColor(20, 110, 30)); }},
    {"LIOoff.png", 18, 18,
     [](QPainter& p) { DrawLamp(p, QColor(70, 76, 86), QColor(40, 44, 50)); }},
    // Holds a state cell's place where a pin has no state to show.
    {"invisible.png", 18, 18, [](QPainter&) {}},
    {"cpu_1_overlay.png", 45, 31, [](QPainter& p) { DrawCpu(p, 1); }},
    {"cpu_2_overlay.png", 45, 31, [](QPainter& p) { DrawCpu(p, 2); }},
    {"dot.png", 45, 31, DrawDot},
    {"small_icon.png", 48, 48, [](QPainter& p) { DrawSmallIcon(p, DrawFirstMark); }},
    {"headerLeft.png", 160, 48, [](QPainter& p) { DrawBannerLeft(p, DrawFirstMark); }},
    {"headerCenter.png", 16, 48, DrawBannerCentre},
    {"headerRght.png", 96, 48, DrawBannerRight},
    {"splash.png", 480, 300, [](QPainter& p) { DrawSplash(p, DrawFirstMark); }},
};

// The crosspoint's connection marks, 16 x 16 (17 x 16 for the plain mark) on a transparent
// background. The grid retints every pixel but the background to the hue of a level colour,
// keeping its saturation and value, so the shapes are drawn in one saturated mid-dark hue with a
// darker edge. The left channel lies in the left half, the right channel in the right half (the
// lower right square for stereo to stereo, the right disc for the summing mono mark), as the
// grid's retint regions expect.
const QColor kMarkFill = QColor::fromHsv(0, 255, 150);
const QColor kMarkEdge = QColor::fromHsv(0, 255, 90);

void MarkPen(QPainter& p)
{
    p.setPen(QPen(kMarkEdge, 1));
    p.setBrush(kMarkFill);
}

void DrawXpConnected(QPainter& p)
{
    MarkPen(p);
    p.drawPolygon(QPolygonF({QPointF(8.5, 2), QPointF(15, 8), QPointF(8.5, 14), QPointF(2, 8)}));
}

// A source channel: a disc; a destination input: a square.
void MarkDisc(QPainter& p, const QRectF& rect)
{
    MarkPen(p);
    p.drawEllipse(rect);
}

void MarkSquare(QPainter& p, const QRectF& rect)
{
    MarkPen(p);
    p.drawRect(rect);
}

void DrawXpMonoStereo(QPainter& p)
{
    MarkDisc(p, QRectF(1.5, 1.5, 6, 6));
    MarkDisc(p, QRectF(8.5, 1.5, 6, 6));
    MarkSquare(p, QRectF(3.5, 9.5, 9, 5));
}

void DrawXpMonoMono(QPainter& p)
{
    MarkDisc(p, QRectF(4.5, 1.5, 7, 7));
    MarkSquare(p, QRectF(3.5, 9.5, 9, 5));
}

void DrawXpMSumStereo(QPainter& p)
{
    MarkDisc(p, QRectF(0.5, 3.5, 8, 9));
    MarkDisc(p, QRectF(6.5, 3.5, 9, 9));
}

void DrawXpMSumMono(QPainter& p)
{
    MarkDisc(p, QRectF(2.5, 2.5, 11, 11));
    p.setPen(QPen(kMarkEdge, 2));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

void DrawXpStereoStereo(QPainter& p)
{
    MarkSquare(p, QRectF(1.5, 1.5, 8, 8));
    MarkSquare(p, QRectF(7.5, 7.5, 7, 7));
}

void DrawXpStereoMono(QPainter& p)
{
    MarkDisc(p, QRectF(4.5, 1.5, 7, 7));
    MarkSquare(p, QRectF(1.5, 9.5, 5, 5));
    MarkSquare(p, QRectF(9.5, 9.5, 5, 5));
}

void DrawXpLioOnly(QPainter& p)
{
    MarkPen(p);
    p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(4, 9), QPointF(8, 9), QPointF(6, 15),
                             QPointF(12, 6), QPointF(8, 6), QPointF(10, 1)}));
}

const tcPicture kCrosspointPictures[] = {
    {"xpConnected.png", 17, 16, DrawXpConnected},
    {"xpConnMonoStereo.png", 16, 16, DrawXpMonoStereo},
    {"xpConnMonoMono.png", 16, 16, DrawXpMonoMono},
    {"xpConnMSumStereo.png", 16, 16, DrawXpMSumStereo},
    {"xpConnMSumMono.png", 16, 16, DrawXpMSumMono},
    {"xpConnStereoStereo.png", 16, 16, DrawXpStereoStereo},
    {"xpConnStereoMono.png", 16, 16, DrawXpStereoMono},
    {"xpConnLIOOnly.png", 16, 16, DrawXpLioOnly},
};

// The tool bar's buttons, 110 x 32: a glyph in a rounded square at the left and the action's
// label beside it, so the banner reads without tool tips.
void DrawToolButton(QPainter& p, const char* label, const tfDraw& glyph)
{
    p.setPen(QPen(kCase, 1));
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);
    p.save();
    p.translate(4, 4);
    glyph(p);
    p.restore();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    // The banner behind the buttons is light.
    p.setPen(kCase);
    p.drawText(QRectF(34, 0, 76, 32), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QLatin1String(label));
}

// Glyphs in a 24 x 24 square.
void GlyphDock(QPainter& p, qreal left, qreal width)
{
    p.setPen(QPen(kLight, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 3.5, 19, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(left, 4.5, width, 15));
}

void GlyphAlarm(QPainter& p)
{
    p.setPen(QPen(kLight, 1.5));
    p.setBrush(QColor(220, 60, 50));
    p.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(21.5, 20.5), QPointF(2.5, 20.5)}));
    p.drawLine(QPointF(12, 9), QPointF(12, 14));
    p.drawPoint(QPointF(12, 17.5));
}

void GlyphGrid(QPainter& p)
{
    p.setPen(QPen(kLight, 1));
    for (int line = 0; line < 5; ++line) {
        p.drawLine(QPointF(3, 3.5 + line * 4.5), QPointF(21, 3.5 + line * 4.5));
        p.drawLine(QPointF(3.5 + line * 4.5, 3), QPointF(3.5 + line * 4.5, 21));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(8.5, 12.5, 4, 4));
}

void GlyphTable(QPainter& p)
{
    p.setPen(QPen(kLight, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 2.5, 16, 6));
    p.drawLine(QPointF(4, 5.5), QPointF(4, 18.5));
    p.drawLine(QPointF(20, 5.5), QPointF(20, 18.5));
    p.drawArc(QRectF(4, 15.5, 16, 6), 180 * 16, 180 * 16);
}

void GlyphFilter(QPainter& p)
{
    p.setPen(QPen(kLight, 1.5));
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(21, 4), QPointF(14, 12), QPointF(14, 20),
                             QPointF(10, 18), QPointF(10, 12)}));
}

void GlyphAbout(QPainter& p)
{
    p.setPen(QPen(kLight, 1.5));
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(QPen(Qt::white, 2.5));
    p.drawPoint(QPointF(12, 7.5));
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
}

const tcPicture kToolPictures[] = {
    {"about.png", 110, 32, [](QPainter& p) { DrawToolButton(p, "About", GlyphAbout); }},
    {"xpt.png", 110, 32, [](QPainter& p) { DrawToolButton(p, "X Point", GlyphGrid); }},
    {"sysdock.png", 110, 32,
     [](QPainter& p) { DrawToolButton(p, "System", [](QPainter& g) { GlyphDock(g, 3, 7); }); }},
    {"detaildock.png", 110, 32,
     [](QPainter& p) { DrawToolButton(p, "Details", [](QPainter& g) { GlyphDock(g, 14, 7); }); }},
    {"sysview.png", 110, 32, [](QPainter& p) { DrawToolButton(p, "System DB", GlyphTable); }},
    {"setup.png", 110, 32, [](QPainter& p) { DrawToolButton(p, "Set Up View", GlyphFilter); }},
    {"alarmsdock.png", 110, 32, [](QPainter& p) { DrawToolButton(p, "Alarms", GlyphAlarm); }},
};

// The utility mixer's buttons and ramp marks. A button's picture covers its whole face, text
// included: lit when the button is checked, dark when not, grey while it is disabled.
void DrawMixerButton(QPainter& p, int width, int height, const char* label, const QColor& fill,
                     const QColor& text)
{
    p.setPen(QPen(kCase, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(height / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, QLatin1String(label));
}

const QColor kMixerLit = kAccent;
const QColor kFaderLit(40, 190, 80);
const QColor kButtonDark(44, 50, 60);
const QColor kButtonGrey(170, 170, 170);

// A ramp: the level climbs (or falls) along the diagonal, over a base line.
void DrawRamp(QPainter& p, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    const QPointF top = up ? QPointF(14, 3) : QPointF(2, 3);
    p.drawPolygon(QPolygonF({QPointF(2, 14), top, QPointF(14, 14)}));
    p.setPen(QPen(kCase, 1.5));
    p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
}

const tcPicture kMixerPictures[] = {
    {"vmix0on.png", 70, 21,
     [](QPainter& p) { DrawMixerButton(p, 70, 21, "MIXER 1", kMixerLit, Qt::white); }},
    {"vmix0off.png", 70, 21,
     [](QPainter& p) { DrawMixerButton(p, 70, 21, "MIXER 1", kButtonDark, kButtonGrey); }},
    {"vmix1on.png", 70, 21,
     [](QPainter& p) { DrawMixerButton(p, 70, 21, "MIXER 2", kMixerLit, Qt::white); }},
    {"vmix1off.png", 70, 21,
     [](QPainter& p) { DrawMixerButton(p, 70, 21, "MIXER 2", kButtonDark, kButtonGrey); }},
    {"vmixFaderOn.png", 34, 21,
     [](QPainter& p) { DrawMixerButton(p, 34, 21, "ON", kFaderLit, Qt::white); }},
    {"vmixFaderOff.png", 34, 21,
     [](QPainter& p) { DrawMixerButton(p, 34, 21, "ON", kButtonDark, kButtonGrey); }},
    {"vmixFaderDis.png", 34, 21,
     [](QPainter& p) { DrawMixerButton(p, 34, 21, "ON", kButtonGrey, QColor(120, 120, 120)); }},
    {"rampUp.png", 16, 16, [](QPainter& p) { DrawRamp(p, true); }},
    {"rampDn.png", 16, 16, [](QPainter& p) { DrawRamp(p, false); }},
};

// The clip player's buttons, 48 x 48: play (lit), next (play with a bar, the play button's
// unchecked face) and stop, lit and dark.
void DrawClipFace(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kCase, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 8, 8);
}

void DrawClipPlay(QPainter& p, const QColor& fill, bool next)
{
    DrawClipFace(p, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal shift = next ? -4 : 0;
    p.drawPolygon(
        QPolygonF({QPointF(17 + shift, 12), QPointF(36 + shift, 24), QPointF(17 + shift, 36)}));
    if (next)
        p.drawRect(QRectF(34, 12, 5, 24));
}

void DrawClipStop(QPainter& p, const QColor& fill, const QColor& mark)
{
    DrawClipFace(p, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawRoundedRect(QRectF(14, 14, 20, 20), 2, 2);
}

const QColor kClipStopLit(200, 40, 40);

const tcPicture kClipPictures[] = {
    {"clipPlay.png", 48, 48, [](QPainter& p) { DrawClipPlay(p, kFaderLit, false); }},
    {"clipNext.png", 48, 48, [](QPainter& p) { DrawClipPlay(p, kAccent, true); }},
    {"clipStop.png", 48, 48, [](QPainter& p) { DrawClipStop(p, kClipStopLit, Qt::white); }},
    {"clipStopDis.png", 48, 48, [](QPainter& p) { DrawClipStop(p, kButtonDark, kButtonGrey); }},
};

// The animation shown while a unit's clip player gets ready: eight dots on a ring, the lit one
// going round, each frame a step further.
constexpr int kLoadingFrames = 8;
constexpr int kLoadingDelayCs = 10;

void DrawLoading(QPainter& p, int frame)
{
    p.setPen(Qt::NoPen);
    for (int dot = 0; dot < kLoadingFrames; ++dot) {
        const int age = (frame - dot + kLoadingFrames) % kLoadingFrames;
        p.setBrush(age == 0 ? kAccent : QColor(150, 160, 175));
        const qreal angle = 2 * M_PI * dot / kLoadingFrames;
        const QPointF centre(16 + 11 * std::sin(angle), 16 - 11 * std::cos(angle));
        const qreal radius = age == 0 ? 3.5 : 2.5;
        p.drawEllipse(centre, radius, radius);
    }
}

// The pictures that carry the brand's mark, drawn with the second brand's; the size is the first
// brand's.
const struct
{
    const char* name;
    tfDraw draw;
} kSecondBrandDrawings[] = {
    {"small_icon.png", [](QPainter& p) { DrawSmallIcon(p, DrawSecondMark); }},
    {"headerLeft.png", [](QPainter& p) { DrawBannerLeft(p, DrawSecondMark); }},
    {"splash.png", [](QPainter& p) { DrawSplash(p, DrawSecondMark); }},
};

// The second brand's colours: every clear blue of the first brand's pictures turned violet, each
// pixel keeping its saturation, value and alpha. The greyish blues of cases and outlines and the
// other hues, the greens, yellows and reds that mark states, stay as they are, so the marks read
// the same in both brands. Nearly transparent pixels keep theirs too: at low alpha the hue is
// mostly rounding.
QImage InSecondBrandColours(QImage image)
{
    constexpr int kFirstBlue = 180;
    constexpr int kLastBlue = 250;
    constexpr int kShift = 80;
    constexpr int kLeastSaturation = 110;
    constexpr int kLeastAlpha = 64;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor colour = image.pixelColor(x, y);
            const int hue = colour.hsvHue();
            if (hue < kFirstBlue || hue > kLastBlue || colour.hsvSaturation() < kLeastSaturation ||
                colour.alpha() < kLeastAlpha)
                continue;
            colour.setHsv(hue + kShift, colour.hsvSaturation(), colour.value(), colour.alpha());
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

const tfDraw& SecondBrandDrawing(const tcPicture& picture)
{
    for (const auto& drawing : kSecondBrandDrawings) {
        if (qstrcmp(drawing.name, picture.name) == 0)
            return drawing.draw;
    }
    return picture.draw;
}

QImage Drawn(const tcPicture& picture, const tfDraw& draw)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return image;
}

// A GIF writer small enough to read: Qt reads GIF but cannot write it. One 256-colour table for
// all frames, index 0 transparent; the image data is LZW in 9-bit codes with a clear code often
// enough that the code table never grows, which every reader accepts.
class tcGifWriter
{
public:
    // Maps a pixel to its palette index, adding colours while there is room and else taking the
    // nearest one.
    int IndexOf(QRgb pixel)
    {
        if (qAlpha(pixel) < 128)
            return 0;
        const QColor colour = QColor::fromRgba(pixel);
        // Four bits per channel keep the edges of drawn shapes within the table.
        const QRgb key = qRgb(colour.red() & 0xF0, colour.green() & 0xF0, colour.blue() & 0xF0);
        for (int i = 1; i < static_cast<int>(m_palette.size()); ++i) {
            if (m_palette[size_t(i)] == key)
                return i;
        }
        if (m_palette.size() < 256) {
            m_palette.push_back(key);
            return static_cast<int>(m_palette.size()) - 1;
        }
        int best = 1;
        int bestDistance = INT_MAX;
        for (int i = 1; i < 256; ++i) {
            const QRgb c = m_palette[size_t(i)];
            const int distance = std::abs(qRed(c) - qRed(key)) + std::abs(qGreen(c) - qGreen(key)) +
                                 std::abs(qBlue(c) - qBlue(key));
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    }

    [[nodiscard]] QByteArray Write(const std::vector<QImage>& frames, int delayCs)
    {
        std::vector<QByteArray> indexed;
        for (const QImage& frame : frames) {
            QByteArray pixels;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x)
                    pixels.append(static_cast<char>(IndexOf(frame.pixel(x, y))));
            }
            indexed.push_back(pixels);
        }
        const int width = frames.front().width();
        const int height = frames.front().height();
        QByteArray out("GIF89a");
        Word(out, width);
        Word(out, height);
        out.append(static_cast<char>(0xF7)); // a global table of 256 colours
        out.append(2, '\0');
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < static_cast<int>(m_palette.size()) ? m_palette[size_t(i)] : 0;
            out.append(static_cast<char>(qRed(c)));
            out.append(static_cast<char>(qGreen(c)));
            out.append(static_cast<char>(qBlue(c)));
        }
        // Loop for ever.
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        out.append(3, '\0');
        for (const QByteArray& pixels : indexed) {
            // Restore to the background between frames; index 0 is transparent.
            out.append("\x21\xF9\x04\x09", 4);
            Word(out, delayCs);
            out.append(2, '\0');
            out.append('\x2C');
            Word(out, 0);
            Word(out, 0);
            Word(out, width);
            Word(out, height);
            out.append('\0');
            out.append('\x08');
            const QByteArray data = Lzw(pixels);
            for (int at = 0; at < data.size(); at += 255) {
                const QByteArray block = data.mid(at, 255);
                out.append(static_cast<char>(block.size()));
                out.append(block);
            }
            out.append('\0');
        }
        out.append('\x3B');
        return out;
    }

private:
    static void Word(QByteArray& out, int value)
    {
        out.append(static_cast<char>(value & 0xFF));
        out.append(static_cast<char>((value >> 8) & 0xFF));
    }

    static QByteArray Lzw(const QByteArray& pixels)
    {
        constexpr int kClear = 256;
        constexpr int kEnd = 257;
        // Each literal after a clear adds a table entry; a clear before 254 of them keeps the
        // codes 9 bits wide.
        constexpr int kRun = 250;
        QByteArray out;
        uint32_t bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= static_cast<uint32_t>(code) << count;
            count += 9;
            while (count >= 8) {
                out.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < pixels.size(); ++i) {
            if (i % kRun == 0)
                put(kClear);
            put(static_cast<uchar>(pixels.at(i)));
        }
        put(kEnd);
        if (count > 0)
            out.append(static_cast<char>(bits & 0xFF));
        return out;
    }

    std::vector<QRgb> m_palette{0};
};

// Writes the loading animation of a brand; false when it cannot be written.
bool WriteLoading(const QString& path, bool secondBrand)
{
    std::vector<QImage> frames;
    for (int frame = 0; frame < kLoadingFrames; ++frame) {
        const tcPicture picture{"loading.gif", 32, 32,
                                [frame](QPainter& p) { DrawLoading(p, frame); }};
        const QImage image = Drawn(picture, picture.draw);
        frames.push_back(secondBrand ? InSecondBrandColours(image) : image);
    }
    QFile file(path);
    tcGifWriter writer;
    const QByteArray bytes = writer.Write(frames, kLoadingDelayCs);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// Saves every picture of a brand into `folder` and returns the resource file's block that serves
// them under `prefix`; empty when a picture cannot be written.
QString WriteBrand(const QDir& folder, const QString& prefix, bool secondBrand)
{
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return QString();
    }
    QString block = QStringLiteral("<qresource prefix=\"%1\">\n").arg(prefix);
    std::vector<const tcPicture*> pictures;
    for (const tcPicture& picture : kPictures)
        pictures.push_back(&picture);
    for (const tcPicture& picture : kCrosspointPictures)
        pictures.push_back(&picture);
    for (const tcPicture& picture : kToolPictures)
        pictures.push_back(&picture);
    for (const tcPicture& picture : kMixerPictures)
        pictures.push_back(&picture);
    for (const tcPicture& picture : kClipPictures)
        pictures.push_back(&picture);
    for (const tcPicture* drawn : pictures) {
        const tcPicture& picture = *drawn;
        const QImage image = secondBrand
                                 ? InSecondBrandColours(Drawn(picture, SecondBrandDrawing(picture)))
                                 : Drawn(picture, picture.draw);
        const QString path = folder.absoluteFilePath(QLatin1String(picture.name));
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return QString();
        }
        block +=
            QStringLiteral("<file alias=\"%1\">%2</file>\n").arg(QLatin1String(picture.name), path);
    }
    const QString loading = folder.absoluteFilePath(QStringLiteral("loading.gif"));
    if (!WriteLoading(loading, secondBrand)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(loading));
        return QString();
    }
    block += QStringLiteral("<file alias=\"loading.gif\">%1</file>\n").arg(loading);
    return block + QStringLiteral("</qresource>\n");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: DrawImages <folder> <resource file>\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    const QString first = WriteBrand(folder, QStringLiteral("/Resources"), false);
    const QString second = WriteBrand(QDir(folder.filePath(QStringLiteral("VXQ"))),
                                      QStringLiteral("/Resources/VXQ"), true);
    if (first.isEmpty() || second.isEmpty())
        return 1;
    const QString resources =
        QStringLiteral("<RCC>\n") + first + second + QStringLiteral("</RCC>\n");
    QFile file(arguments.at(2));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(resources.toUtf8()) < 0 || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
