# Sourced by the scripts that run sanitized programs: findings end the process with a report, and
# only the findings listed in sanitizers/ (each inside a library that is not ours) are suppressed.
sanitizers_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../sanitizers" && pwd)"
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:suppressions=$sanitizers_dir/asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizers_dir/ubsan.supp"
export LSAN_OPTIONS="suppressions=$sanitizers_dir/lsan.supp:print_suppressions=0"
