#include "host/macos/application_delegate.h"

#import <AppKit/AppKit.h>
#include <objc/runtime.h>

namespace {

BOOL supportsSecureRestorableState(id, SEL, NSApplication*) {
    return YES;
}

} // namespace

void declareSecureRestorableState() {
    id<NSApplicationDelegate> delegate = NSApp.delegate;
    if (delegate == nil) {
        return;
    }
    // The toolkit's delegate is its own class; the answer is added to that class. A toolkit that
    // already answers keeps its own answer (class_addMethod adds nothing where a method exists).
    const SEL selector = @selector(applicationSupportsSecureRestorableState:);
    const objc_method_description method =
        protocol_getMethodDescription(@protocol(NSApplicationDelegate), selector, NO, YES);
    class_addMethod(object_getClass(delegate), selector,
                    reinterpret_cast<IMP>(&supportsSecureRestorableState), method.types);
}
