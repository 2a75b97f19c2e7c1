# compte_ordinaire: the ordinary account the tests run their commands as, printed:
# $TV_COMPTE_ESSAI, else the first of uid 1000 to 59999 whose home folder is its own;
# nothing when the machine has none. Sourced by the test scripts (they define echec).
compte_ordinaire() {
  if [ -n "${TV_COMPTE_ESSAI:-}" ]; then
    getent passwd "$TV_COMPTE_ESSAI" | cut -d: -f1 | grep . ||
      echec "TV_COMPTE_ESSAI=$TV_COMPTE_ESSAI n'est pas un compte de cette machine"
    return
  fi
  local nom uid maison
  while IFS=: read -r nom _ uid _ _ maison _; do
    if [ "$uid" -ge 1000 ] && [ "$uid" -lt 60000 ] && [ -d "$maison" ] &&
      [ "$(stat -c %u "$maison")" = "$uid" ]; then
      echo "$nom"
      return
    fi
  done < <(getent passwd)
}
