// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MaximiseHint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace desktop {
namespace {

// Asks the window manager, through the Motif hints property on X11, to offer neither resizing nor
// maximising by the user. A keeper object filters the window's events and acts on each show: it
// finds out which window manager runs, reads the window's present hints, lets withoutUserResizing
// change the function bits and writes the result back. Decorations, input mode and status are
// carried over as they were read.
constexpr std::uint32_t MotifFunctionsGiven = 1U << 0;
constexpr std::uint32_t MotifAllFunctions = 1U << 0;
constexpr std::uint32_t MotifResize = 1U << 1;
constexpr std::uint32_t MotifMove = 1U << 2;
constexpr std::uint32_t MotifMinimise = 1U << 3;
constexpr std::uint32_t MotifMaximise = 1U << 4;
constexpr std::uint32_t MotifClose = 1U << 5;
constexpr std::uint32_t MotifHintFields = 5;

// xcb hands out replies allocated with malloc, and the receiver must free them.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The 0 asks the server to create the atom if it does not exist yet. Waiting for the reply costs a
// round trip; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The length is counted in units of 32 bits, and the result holds null if the request fails.
XcbReply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type, std::uint32_t longs)
{
    return {xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr),
            &std::free};
}

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The name the running window manager gives itself (EWMH), empty without one.
std::string windowManagerName(xcb_connection_t *connection)
{
    const auto check = property(connection, rootWindow(connection),
                                atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    // A missing property still brings a reply, but one with an empty value, so the length is
    // checked before the window id is read.
    if (!check || xcb_get_property_value_length(check.get()) != sizeof(xcb_window_t))
        return {};
    const xcb_window_t manager = *static_cast<xcb_window_t *>(xcb_get_property_value(check.get()));
    // 64 units allow for a name of up to 256 bytes.
    const auto name = property(connection, manager, atom(connection, "_NET_WM_NAME"),
                               atom(connection, "UTF8_STRING"), 64);
    if (!name)
        return {};
    // The value has no terminating zero, so its length must be passed along.
    return {static_cast<const char *>(xcb_get_property_value(name.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(name.get()))};
}

void leaveOutUserResizing(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_atom_t motifHints = atom(connection, "_MOTIF_WM_HINTS");
    MotifHints hints;
    // If the property is absent, has another type or is not five fields long, the default hints
    // are the starting point.
    const auto current = property(connection, window, motifHints, motifHints, MotifHintFields);
    if (current && xcb_get_property_value_length(current.get()) ==
                       static_cast<int>(sizeof(std::uint32_t) * MotifHintFields)) {
        const auto *fields =
            static_cast<const std::uint32_t *>(xcb_get_property_value(current.get()));
        hints = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    }
    const MotifHints wanted = withoutUserResizing(hints);
    const std::array<std::uint32_t, MotifHintFields> fields{
        wanted.flags, wanted.functions, wanted.decorations, wanted.inputMode, wanted.status};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, motifHints, motifHints, 32,
                        MotifHintFields, fields.data());
    // xcb buffers requests, and the flush sends this one off now.
    xcb_flush(connection);
}

// Qt writes its own Motif hints when it creates the native window. Ours
// replace them on each show, which comes after that and before the window is
// mapped, so the window manager frames it without a maximise button.
class MaximiseHintKeeper final : public QObject {
public:
    explicit MaximiseHintKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            apply();
        // The event is only observed, so the window still handles it.
        return false;
    }

private:
    void apply()
    {
        // Null when the application does not run on X11.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr)
            return;
        xcb_connection_t *connection = x11->connection();
        if (windowManagerName(connection) == "Openbox")
            leaveOutUserResizing(connection, static_cast<xcb_window_t>(m_window->winId()));
    }

    QWidget *m_window;
};

} // namespace

// Without given functions, the result is move, minimise and close: 0x04, 0x08 and 0x20, together
// 0x2C. A list of 0x3E loses resize and maximise (0x12) and also ends as 0x2C, while "all" alone,
// 0x01, becomes 0x13. Applying it to its own result changes nothing, so repeated shows do no harm.
MotifHints withoutUserResizing(MotifHints hints)
{
    if ((hints.flags & MotifFunctionsGiven) == 0) {
        hints.flags |= MotifFunctionsGiven;
        hints.functions = MotifMove | MotifMinimise | MotifClose;
    } else if ((hints.functions & MotifAllFunctions) != 0) {
        // With the "all" bit set, the other bits name what is left out.
        hints.functions |= MotifResize | MotifMaximise;
    } else {
        hints.functions &= ~(MotifResize | MotifMaximise);
    }
    return hints;
}

// Call this before the window is first shown, because the keeper acts on show events. The window
// owns the keeper; on other platforms than xcb nothing is created.
void offerNoMaximise(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        new MaximiseHintKeeper(window);
}

} // namespace desktop
