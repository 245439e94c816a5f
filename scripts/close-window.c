/* Asks the program with the given process id to close its windows, as a window manager's close
   button does (the WM_DELETE_WINDOW message), on the X display named by DISPLAY. Exits 0 when it
   asked at least one shown window, 1 when the process has none, 2 when there is no display.
   Used by scripts/start-stress, which runs without a window manager. */
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Interns with only_if_exists set to 0, so the server creates the name if it is absent; a failed
   request yields XCB_ATOM_NONE. */
static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t found = reply != NULL ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return found;
}

/* Returns 1 only when the window's _NET_WM_PID is exactly one 32-bit value equal to pid and the
   window is viewable; any failed reply counts as 0. The property is checked first, so attributes
   are fetched only for the process's own windows. */
static int shownWindowOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom,
                         uint32_t pid) {
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), NULL);
    /* A single format-32 item is 4 bytes long, so any other length means the property is missing
       or malformed. */
    int ours = property != NULL && xcb_get_property_value_length(property) == 4 &&
               *(uint32_t*)xcb_get_property_value(property) == pid;
    free(property);
    if (!ours) {
        return 0;
    }
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), NULL);
    const int shown = attributes != NULL && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return shown;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: close-window <process id>\n");
        return 2;
    }
    /* Text that is not a number parses as 0 and is then matched against process id 0. */
    const uint32_t pid = (uint32_t)strtoul(argv[1], NULL, 10);
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "close-window: no X display\n");
        return 2;
    }
    /* Only the first screen's root and its direct children are searched. */
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), NULL);
    int asked = 0;
    if (tree != NULL) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (!shownWindowOf(connection, children[i], pidAtom, pid)) {
                continue;
            }
            xcb_client_message_event_t message;
            memset(&message, 0, sizeof message);
            message.response_type = XCB_CLIENT_MESSAGE;
            /* Format 32 makes data32 carry the WM_PROTOCOLS payload: the protocol atom first, then
               the timestamp. */
            message.format = 32;
            message.window = children[i];
            message.type = protocols;
            message.data.data32[0] = deleteWindow;
            message.data.data32[1] = XCB_CURRENT_TIME;
            /* With propagation off and an empty event mask, the event goes to the client that
               created the window, whatever events it selected. */
            xcb_send_event(connection, 0, children[i], XCB_EVENT_MASK_NO_EVENT,
                           (const char*)&message);
            ++asked;
        }
        free(tree);
    }
    /* Sent events sit in the connection's buffer until this flush pushes them to the server. */
    xcb_flush(connection);
    xcb_disconnect(connection);
    /* A failed tree query also ends here with 1, since nothing was asked. */
    return asked > 0 ? 0 : 1;
}
