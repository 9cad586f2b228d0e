# Sourced by the scripts that run sanitized programs: any finding ends the process with a report.
# Leaks inside libraries that are not ours are suppressed through sanitizers/lsan.supp, each with
# its reason; sanitizers/uno-types.ignorelist does the same for one check at compile time.
sanitizers_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../sanitizers" && pwd)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$sanitizers_dir/lsan.supp:print_suppressions=0"
