#!/usr/bin/env bash
# Builds the sample bundle from the fixture writers: tools/make-sample-bundle.sh BUILD_DIR BUNDLE_DIR
# (TV_SAMPLE_CLUBS=1: the clubs fixture's main file, whose tables the peer's --clubs player needs;
# TV_SAMPLE_TOURNAMENT_START=N: the tournament fixture's, with the weekly instance starting at
# N as the peer's --tournament-run N has it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
bundle="$2"
rm -rf "$bundle"
mkdir -p "$bundle"
cp "$root/SOURCE/PLATFORM/HOST/host-settings.ini" "$bundle/host-settings.ini"
# The shader templates, as the bundle's text resources "vert" and "frag".
cp "$root/SOURCE/COMMON/render/shd/vert.txt" "$root/SOURCE/COMMON/render/shd/frag.txt" "$bundle/"

# data.tcf: the configuration files, the sound bank's tones and a small GUI definition.
tcfpack="$build/tools/tcfwriter/tv_tcfpack"
guisample="$build/tools/guiwriter/guiwriter_sample"
datasample="$build/tools/datawriter/datawriter_sample"
wavbank="$build/tools/wavwriter/wavwriter_bank"
modelsample="$build/tools/modelwriter/modelwriter_sample"
coursesample="$build/tools/coursewriter/coursewriter_sample"
shotsaver="$build/tools/shotsaver/shotsaver"
profilepic="$build/tools/imgfix/imgfix_profilepic"
cdntree="$build/tools/tcfwriter/cdntree_sample"
particlesample="$build/tools/particlewriter/particlewriter_sample"
for tool in "$tcfpack" "$guisample" "$datasample" "$wavbank" "$modelsample" "$coursesample" "$shotsaver" "$profilepic" "$cdntree" "$particlesample"; do
  if [ ! -x "$tool" ]; then
    echo "make-sample-bundle: $tool is missing; build the tree first" >&2
    exit 1
  fi
done
files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT
data_args=()
[ "${TV_SAMPLE_CLUBS:-0}" = 1 ] && data_args+=(--clubs)
[ -n "${TV_SAMPLE_TOURNAMENT_START:-}" ] && data_args+=(--tournaments "$TV_SAMPLE_TOURNAMENT_START")
"$datasample" "${data_args[@]}" "$files"
mkdir -p "$files/files/wav"
"$wavbank" "$files/files/wav" > /dev/null
"$guisample" "$files/sample.t3g" "$files/files" > /dev/null
# The local notifications that earlier versions scheduled, cancelled once per installation.
mkdir -p "$files/files/xml"
cat > "$files/files/xml/tidyup.xml" <<'XML'
<tidyup>
  <n>Your free box is ready to open!</n>
  <n>Your opponents are waiting: come back and play!</n>
</tidyup>
XML
# Models below "files/": the coin (skinned, animated, with levels of detail), and the
# bursts' gem and clan point.
"$modelsample" "$files/files"
# The particle definitions that the ParticleDefinitions rows name (prt/...) and their
# sparkle texture (tex/fx/sparkle.png, in the GUI's texture list).
"$particlesample" "$files/files"
# The playable hole that the Hole table's first row names (mdl/hole1/...).
"$coursesample" "$files/files" --bundle
# The start-up texts: 16 languages, each a name (not read) and texts 0 to 12; languages
# without a translation of their own carry the English texts.
startup_language() {
  local name="$1"
  shift
  printf '  <language>\n    <name>%s</name>\n' "$name"
  for text in "$@"; do printf '    <text>%s</text>\n' "$text"; done
  printf '  </language>\n'
}
english=("Brassfell" "Notice" "Loading..." "Could not connect to the game server. Please check your connection and try again." \
  "OK" "Retry" "Connection problem" "The game is under maintenance. Please come back in %i minutes." \
  "The game service has closed. Thank you for playing." \
  "A new version of the game is available. Please update it to keep playing." \
  "The game data could not be loaded. Please try again." \
  "There is not enough free space on this device. Please free some space and try again." "Back")
mkdir -p "$files/files/xml"
{
  echo "<common>"
  startup_language English "${english[@]}"
  startup_language Japanese "${english[@]}"
  startup_language French "Brassfell" "Information" "Chargement..." \
    "Connexion au serveur de jeu impossible. Vérifiez votre connexion et réessayez." "OK" "Réessayer" \
    "Problème de connexion" "Le jeu est en maintenance. Revenez dans %i minutes." \
    "Le service du jeu est fermé. Merci d'avoir joué." \
    "Une nouvelle version du jeu est disponible. Mettez-la à jour pour continuer à jouer." \
    "Les données du jeu n'ont pas pu être chargées. Réessayez." \
    "Espace libre insuffisant sur cet appareil. Libérez de l'espace et réessayez." "Retour"
  startup_language German "Brassfell" "Hinweis" "Wird geladen..." \
    "Keine Verbindung zum Spielserver. Bitte prüfe deine Verbindung und versuche es erneut." "OK" \
    "Erneut versuchen" "Verbindungsproblem" "Das Spiel wird gewartet. Bitte komm in %i Minuten wieder." \
    "Der Spieldienst wurde eingestellt. Danke fürs Spielen." \
    "Eine neue Version des Spiels ist verfügbar. Bitte aktualisiere, um weiterzuspielen." \
    "Die Spieldaten konnten nicht geladen werden. Bitte versuche es erneut." \
    "Nicht genug freier Speicher auf diesem Gerät. Bitte gib Speicher frei und versuche es erneut." "Zurück"
  startup_language Portuguese "Brassfell" "Aviso" "A carregar..." \
    "Não foi possível ligar ao servidor do jogo. Verifique a ligação e tente novamente." "OK" \
    "Tentar novamente" "Problema de ligação" "O jogo está em manutenção. Volte dentro de %i minutos." \
    "O serviço do jogo terminou. Obrigado por jogar." \
    "Há uma nova versão do jogo. Atualize-a para continuar a jogar." \
    "Não foi possível carregar os dados do jogo. Tente novamente." \
    "Não há espaço livre suficiente neste dispositivo. Liberte espaço e tente novamente." "Voltar"
  startup_language Spanish "Brassfell" "Aviso" "Cargando..." \
    "No se pudo conectar con el servidor del juego. Comprueba tu conexión e inténtalo de nuevo." "OK" \
    "Reintentar" "Problema de conexión" "El juego está en mantenimiento. Vuelve dentro de %i minutos." \
    "El servicio del juego ha cerrado. Gracias por jugar." \
    "Hay una nueva versión del juego. Actualízala para seguir jugando." \
    "No se pudieron cargar los datos del juego. Inténtalo de nuevo." \
    "No hay espacio libre suficiente en este dispositivo. Libera espacio e inténtalo de nuevo." "Volver"
  for name in Turkish Arabic Korean Russian Thai Indonesian Vietnamese ChineseTraditional ChineseSimplified; do
    startup_language "$name" "${english[@]}"
  done
  startup_language Italian "Brassfell" "Avviso" "Caricamento..." \
    "Impossibile connettersi al server di gioco. Controlla la connessione e riprova." "OK" "Riprova" \
    "Problema di connessione" "Il gioco è in manutenzione. Torna tra %i minuti." \
    "Il servizio di gioco è stato chiuso. Grazie per aver giocato." \
    "È disponibile una nuova versione del gioco. Aggiornala per continuare a giocare." \
    "Impossibile caricare i dati di gioco. Riprova." \
    "Spazio libero insufficiente su questo dispositivo. Libera spazio e riprova." "Indietro"
  echo "</common>"
} > "$files/files/xml/common.xml"
# Fonts: the free DejaVu and Noto Color Emoji faces of the system, with the description
# that the sample GUI's text element names. A missing font leaves the text undrawn.
fonts="$(mktemp -d)"
trap 'rm -rf "$files" "$fonts"' EXIT
fontargs=()
cat > "$fonts/main.t3t" <<'JSON'
{"size": 40, "linespacing": 44, "baselinefrac": 0.8, "strength": 0,
 "font": "DejaVuSans.ttf", "special0": "NotoColorEmoji.ttf"}
JSON
fontargs+=("files/fnt/main.t3t=$fonts/main.t3t")
for font in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf; do
  if [ -f "$font" ]; then
    fontargs+=("files/fnt/$(basename "$font")=$font")
  else
    echo "make-sample-bundle: $font is missing (tools/install-deps.sh installs it)" >&2
  fi
done
"$tcfpack" -o "$bundle/data.tcf" --dir "$files" "${fontargs[@]}"
# The picture a player without one shows, and what a failed picture download draws.
"$profilepic" "$bundle/profilePicDefault.png"
# The build's own manifest: data.tcf's files with their container checksums (data version
# 100; the sample CDN of cdntree_sample carries 101).
"$cdntree" --bundle-manifest "$bundle/data.tcf" "$bundle/origmanifest.xml"
# The sample hole's golden shot, simulated with the game's own steps over the bundle just
# made: the stored shot that the run's shot-replay test replays and compares.
"$shotsaver" "$bundle"
