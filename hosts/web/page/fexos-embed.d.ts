// Types of fexos-embed.js: the <fexos-desktop> element and createDesktop.

/**
 * A pass number (a safe whole number), or a time on the session's clock as
 * "m:ss.s" (70 passes a second); beyond the session's end it is its end.
 */
export type PassOrTime = number | string;

/** The options of createDesktop, named as the element's attributes. */
export interface DesktopOptions {
  /** The address of a session (a replay script) to play; another origin's must allow CORS. */
  session?: string;
  /** The time of day, seconds since midnight (0 to 86399), for a live desktop. */
  time?: number | string;
  /** A machine that fails a start-up check: "no386", "noems" or "nomouse". */
  machine?: 'no386' | 'noems' | 'nomouse';
  /** Play the session at once (not where the user prefers reduced motion). */
  autoplay?: boolean;
  /** Play the session again from `start` at its end. */
  loop?: boolean;
  /** Any other value is said inside the element, with an `error` event. */
  speed?: 1 | 2 | 4 | 'max' | '1' | '2' | '4';
  /** Where play begins; a value that is no pass is said inside the element, with an `error` event. */
  start?: PassOrTime;
  /** The pass shown before the session plays; a value that is no pass is said as start's. */
  poster?: PassOrTime;
  /** none: the picture only; player: the player's bar; full: also Save session, Copy link, Screenshot. */
  controls?: 'none' | 'player' | 'full';
  /** How a finger drives the pointer. */
  touch?: 'touchpad' | 'direct';
  /** Device pixels per screen pixel, a whole number from 1 to 16 (more is 16); by default the largest that fits the width, at most 16. */
  scale?: number | string;
  /** "4:3" shows the rows 1.2 times as tall, as the monitors of the time did. */
  aspect?: '4:3';
  /** "contain": the picture fits the element's box both ways (give the element a height); by default it fits the width. */
  fit?: 'width' | 'contain';
  /** Tab and Shift+Tab go to the shell while the desktop is live and has the focus; F6 then leaves it. */
  'tab-to-desktop'?: boolean;
  /** The options as an address's query ("time=S&machine=M"), as the site's page passes its own; what the shell does not know is refused inside the element. Instead of time and machine. */
  options?: string;
}

export interface PassEventDetail {
  pass: number;
}
export interface ReadyEventDetail {
  pass: number;
  passes: number;
}
export interface EndEventDetail {
  /** The pass the session ended at; absent when the shell itself ended. */
  pass?: number;
  /** The shell's exit code, when the shell itself ended (Esc). */
  exitCode?: number;
}
export interface ErrorEventDetail {
  /** The message shown inside the element (a refused script's is fexos-replay's). */
  message: string;
  /** The script's line the message is about, or null. */
  line: number | null;
  /** True when the element stopped for good; false for a session or a recording refused while what ran goes on. */
  fatal: boolean;
  /** What went wrong: a file missing, unreachable or damaged, no WebAssembly, an option refused, a bad attribute, a session, or the module stopped. */
  kind: 'missing' | 'unreachable' | 'damaged' | 'unsupported' | 'refused' | 'attribute' | 'session' | 'stopped';
  /** The shell's exit code for a refused option, else null. */
  exitCode: number | null;
  /** The file at fault (fexos.js, fexos.wasm, fexos-wasm.js), or ''. */
  file: string;
  /** The browser's own words for a file's fault, or ''. */
  cause?: string;
}
export interface DesktopState {
  player: 'live' | 'playing' | 'paused' | 'taken-over';
  /** As the element's pass. */
  pass: number;
  /** The session's length; 0 live. */
  passes: number;
  /** The pass the player stands at (the session's; taken over, where it was taken over). */
  played: number;
  speed: 1 | 2 | 4 | 'max';
  /** A seek runs: the picture shows `played` once it is false. */
  seeking: boolean;
}

export interface FexosDesktopEventMap extends HTMLElementEventMap {
  ready: CustomEvent<ReadyEventDetail>;
  pass: CustomEvent<PassEventDetail>;
  end: CustomEvent<EndEventDetail>;
  takeover: CustomEvent<PassEventDetail>;
  error: CustomEvent<ErrorEventDetail>;
  /** The player's state changed (at most once a frame). */
  state: CustomEvent<DesktopState>;
  /** The desktop's screen: loading, text (the console), graphics, or failed. */
  mode: CustomEvent<{ mode: 'loading' | 'text' | 'graphics' | 'failed' }>;
  /** fexos.wasm's bytes as they arrive (total 0 when the server does not say). */
  progress: CustomEvent<{ loaded: number; total: number }>;
  /** What the user is to know of the session played. */
  note: CustomEvent<{ text: string }>;
  /** The player's ? key: show the player's keys (playerKeys), or hide them again. */
  showkeys: CustomEvent<Record<string, never>>;
  /** A run of the shell began (a session opened, or start-up). */
  begun: CustomEvent<Record<string, never>>;
  /** F6 on a desktop that keeps Tab: the focus is to leave it. */
  leave: CustomEvent<Record<string, never>>;
}

/** The <fexos-desktop> element: a FEX OS desktop of its own, live or playing a session. */
export class FexosDesktop extends HTMLElement {
  /** Resolves with the element once it runs; rejects with what stopped it. */
  readonly ready: Promise<FexosDesktop>;
  /** The session's pass shown while it plays or stands paused; live or taken over, the passes the shell has run. */
  readonly pass: number;
  /** The session's length in passes; 0 on a live desktop. */
  readonly passes: number;
  /** Whether the session plays now (not paused, not live). */
  readonly playing: boolean;
  /** The player as it stands. */
  readonly state: DesktopState;
  /** Bytes of memory the instance holds (its module's heap); 0 once destroyed. */
  readonly memory: number;
  /** Where the desktop reads the pointer (screen pixels) and whether its button is held. */
  readonly pointer: { x: number; y: number; held: boolean };
  /** The player's keys and what they do, once the desktop runs. */
  readonly playerKeys: { keys: string; does: string }[];
  /** Setting any other value throws a RangeError. */
  speed: 1 | 2 | 4 | 'max';
  play(): void;
  pause(): void;
  /** Throws a RangeError for what is no pass; beyond the end is the end. */
  seek(pass: PassOrTime): void;
  /**
   * Passes forward (1 by default), or back with a negative count: one pass
   * is one step, more one seek to the pass shown plus `by`, within the
   * session. Throws a TypeError unless `by` is a whole number.
   */
  step(by?: number): void;
  /** Goes on live from the pass shown: the user's mouse and keys drive it. */
  takeOver(): void;
  /**
   * Opens a session (its bytes, a Blob, its text, or a promise of one) on a
   * fresh PC of this desktop. Resolves once it plays; rejects with the
   * refusal (fexos-replay's words), and what ran goes on. Asked before the
   * desktop runs, its first run plays it.
   */
  open(session: Uint8Array | ArrayBuffer | Blob | string | Promise<Uint8Array | ArrayBuffer | Blob | string>, name?: string): Promise<FexosDesktop>;
  /** Whether a key (KeyboardEvent.key) is the player's now: a session plays or stands paused. */
  isPlayerKey(key: string): boolean;
  /** A key pressed as on the focused desktop: the player's while a session plays, else the shell's. Whether it was taken. */
  pressKey(key: string): boolean;
  /** The focus goes to the desktop's screen. */
  focus(options?: FocusOptions): void;
  /** The session so far (played, then taken over or live) as replay script text: the recorder's UTF-8 bytes, decoded as they are. */
  recording(): Promise<string>;
  /** The same as the recorder wrote it, byte for byte. */
  recordingBytes(): Promise<Uint8Array>;
  /** The picture as shown, 320 x 200, as a PNG. */
  screenshot(): Promise<Blob>;
  /** Frees the module instance and takes the element out of the page. */
  destroy(): void;
  addEventListener<K extends keyof FexosDesktopEventMap>(
    type: K,
    listener: (this: FexosDesktop, event: FexosDesktopEventMap[K]) => unknown,
    options?: boolean | AddEventListenerOptions,
  ): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions): void;
}

/**
 * Makes a desktop: `element` is a <fexos-desktop> to start, or any element to
 * put a new one into. Resolves with it once it runs.
 */
export function createDesktop(element: Element, options?: DesktopOptions): Promise<FexosDesktop>;

/** "PASS", "m:ss.s" or "s.s" as a pass; null when it is none of them or not a safe whole number of passes. */
export function passOf(text: string | number | null | undefined): number | null;

declare global {
  interface HTMLElementTagNameMap {
    'fexos-desktop': FexosDesktop;
  }
}
