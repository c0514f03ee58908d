"""Prints, as JSON, the accessibility tree that WebKitGTK gives screen
readers over AT-SPI for the page its browser shows: every node under the
web document, in order, with its depth, role, name, description, text,
attributes and whether it has the focus. Run with the browser's D-Bus
session in DBUS_SESSION_BUS_ADDRESS, by Debian's python3 (python3-gi,
gir1.2-atspi-2.0)."""
import json

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402


def describe(node, depth):
    text = ''
    iface = node.get_text_iface()
    if iface:
        text = iface.get_text(0, -1)
    return {
        'depth': depth,
        'role': node.get_role_name(),
        'name': node.get_name() or '',
        'description': node.get_description() or '',
        'text': text.replace('\ufffc', ''),
        'attributes': dict(node.get_attributes() or {}),
        'focused': node.get_state_set().contains(Atspi.StateType.FOCUSED),
    }


def walk(node, depth, into):
    into.append(describe(node, depth))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child:
            walk(child, depth + 1, into)


def find_document(node, depth=0):
    if node.get_role() == Atspi.Role.DOCUMENT_WEB:
        return node
    if depth > 30:
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child and find_document(child, depth + 1)
        if found:
            return found
    return None


desktop = Atspi.get_desktop(0)
nodes = []
for index in range(desktop.get_child_count()):
    document = find_document(desktop.get_child_at_index(index))
    if document:
        walk(document, 0, nodes)
        break
print(json.dumps(nodes))
