#!/usr/bin/python3
# Two GTK 3 colour buttons, one above the other, in a window of their own at X,Y: the other
# program of the drag and drop tests. It prints, a line each as it happens: "ready" once
# shown, "NAME #rrggbb" when a button's colour changes (a drop on it), "NAME accepted" when a
# drag from it is over a window that takes it.
#
# Usage: gtk_color_buttons.py X Y TOP_COLOUR BOTTOM_COLOUR
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


def hex_of(rgba):
    return "#" + "".join("%02x" % round(c * 255) for c in (rgba.red, rgba.green, rgba.blue))


def button(name, colour):
    rgba = Gdk.RGBA()
    rgba.parse(colour)
    widget = Gtk.ColorButton.new_with_rgba(rgba)
    widget.set_size_request(120, 80)
    widget.connect("notify::rgba", lambda w, _: say("%s %s" % (name, hex_of(w.get_rgba()))))

    def began(_, context):
        def changed(context, action):
            if action & Gdk.DragAction.COPY:
                say("%s accepted" % name)

        context.connect("action-changed", changed)

    widget.connect("drag-begin", began)
    return widget


def main():
    x, y, top, bottom = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    window = Gtk.Window(title="dnd-peer")
    window.move(x, y)
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    box.pack_start(button("top", top), True, True, 0)
    box.pack_start(button("bottom", bottom), True, True, 0)
    window.add(box)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: say("ready"))
    window.show_all()
    Gtk.main()


main()
