#include "binding/engine_print.h"

#include <optional>

#include "binding/engine_values.h"
#include "binding/interface.h"
#include "runtime/memory.h"

namespace binding {

void engine_print_line(std::string_view text) {
    std::optional<variant> line;
    {
        const runtime::string buffer(text.data(), text.size());
        const string engine_text = string::from_utf8(buffer);
        line.emplace(variant::from_string(engine_text));
    }  // String destroyed, then the buffer freed; the Variant keeps its own copy.
    const GDExtensionConstTypePtr args[] = {line->get()};
    alignas(8) unsigned char scratch[gdextension_layout::variant_size] = {};
    engine().print(scratch, args, 1);
}

}  // namespace binding
