#!/usr/bin/env bash
# Deploys a build, with a heredoc, functions, arrays and expansions.
set -euo pipefail

readonly TARGET="${1:-staging}"
declare -a HOSTS=(alpha beta "gamma delta")
LOG=/tmp/deploy-$(date +%s).log

log() {
  local level=$1; shift
  printf '[%s] %s — ✓\n' "$level" "$*" | tee -a "$LOG" >&2
}

cat <<EOF_CONFIG > /tmp/config.ini
[deploy]
target = ${TARGET}
hosts = ${HOSTS[*]}
when = $(date -u +%FT%TZ)
EOF_CONFIG

cat <<-'QUOTED'
	no $expansion here 😀
	QUOTED

for host in "${HOSTS[@]}"; do
  if [[ "$host" == g* && -n "${TARGET}" ]]; then
    log info "deploying to $host"
  elif (( ${#host} > 4 )); then
    log warn "long name: ${host^^}"
  else
    continue
  fi
done

case "$TARGET" in
  prod|production) echo "careful" ;;
  *) echo "ok: ${TARGET//-/_}" ;;
esac

result=$(( 3 * (2 + 1) ))
[ "$result" -eq 9 ] && echo "math works" || exit 1
exec 3>&-
