# Warnings every target of ours builds with.
add_library(kestova_warnings INTERFACE)
target_compile_options(kestova_warnings INTERFACE
  -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual
  # A result marked [[nodiscard]] (a wait that timed out, above all) is never dropped.
  -Werror=unused-result
  # Designated initialisers of option structs leave the other members at their
  # defaults on purpose; g++ 12 warns about that under -Wextra.
  -Wno-missing-field-initializers)
target_compile_definitions(kestova_warnings INTERFACE QT_STRICT_ITERATORS)
