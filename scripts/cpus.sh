# Sourced: the processors this process may run on, for the test command and the Windows test runs.
# allowed_cpus: their numbers, as the kernel lists them for this process (0-1, or 0,2-3 in a cpuset).
allowed_cpus() {
  local list range i ranges ids=()
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  IFS=, read -ra ranges <<<"$list"
  for range in "${ranges[@]}"; do
    if [[ $range == *-* ]]; then
      for ((i = ${range%-*}; i <= ${range#*-}; i++)); do ids+=("$i"); done
    else
      ids+=("$range")
    fi
  done
  echo "${ids[@]}"
}
