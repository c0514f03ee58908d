"""Prints, as JSON, the accessibility tree that a browser (WebKitGTK; in
the Orca tests Firefox and Chromium) gives screen readers over AT-SPI for
the page at the address given as the argument: every node under that web
document, in order, with its depth, role, name, description, text,
attributes, its text's language and whether it has the focus; an empty
list while no such document is there. Run with the browser's D-Bus session in
DBUS_SESSION_BUS_ADDRESS, by Debian's python3 (python3-gi,
gir1.2-atspi-2.0)."""
import json
import sys
import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402


def describe(node, depth):
    text = ''
    language = ''
    iface = node.get_text_iface()
    if iface:
        text = iface.get_text(0, -1)
        # The language its text is read in, as the browser names it.
        language = dict(Atspi.Text.get_default_attributes(iface) or {}).get('language', '')
    return {
        'depth': depth,
        'role': node.get_role_name(),
        'name': node.get_name() or '',
        'description': node.get_description() or '',
        'text': text.replace('\ufffc', ''),
        'attributes': dict(node.get_attributes() or {}),
        'language': language,
        'focused': node.get_state_set().contains(Atspi.StateType.FOCUSED),
    }


def walk(node, depth, into):
    into.append(describe(node, depth))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child:
            walk(child, depth + 1, into)


def address(node):
    """The document's address, as WebKit and Chromium give it (URI), or
    Firefox (DocURL)."""
    with warnings.catch_warnings():
        # This Atspi's names for it; the newer ones are not in it yet.
        warnings.simplefilter('ignore', DeprecationWarning)
        document = node.get_document_iface()
        attributes = document and document.get_document_attributes() or {}
        return attributes.get('URI') or attributes.get('DocURL', '')


def find_document(node, url, depth=0):
    """The web document at url: a browser keeps others (pages it showed
    before, frames) in the same tree."""
    if node.get_role() == Atspi.Role.DOCUMENT_WEB and address(node) == url:
        return node
    if depth > 30:
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child and find_document(child, url, depth + 1)
        if found:
            return found
    return None


def main(url):
    desktop = Atspi.get_desktop(0)
    nodes = []
    for index in range(desktop.get_child_count()):
        document = find_document(desktop.get_child_at_index(index), url)
        if document:
            walk(document, 0, nodes)
            break
    print(json.dumps(nodes))


main(sys.argv[1])
