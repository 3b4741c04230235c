// The interface's own components; screens build on these rather than on their own copies.
export { default as Badge } from './Badge.svelte';
export { default as Button } from './Button.svelte';
export { default as Checkbox } from './Checkbox.svelte';
export { default as Chip } from './Chip.svelte';
export { default as Dialog } from './Dialog.svelte';
export { default as DropZone } from './DropZone.svelte';
export { default as EmptyState } from './EmptyState.svelte';
export { default as ErrorState } from './ErrorState.svelte';
export { default as Field, type FieldControl } from './Field.svelte';
export { default as List } from './List.svelte';
export { default as LoadingRows } from './LoadingRows.svelte';
export { default as Select } from './Select.svelte';
export { default as Sheet } from './Sheet.svelte';
export { default as Spinner } from './Spinner.svelte';
export { default as Switch } from './Switch.svelte';
export { default as Tabs, type Tab } from './Tabs.svelte';
export { default as TextInput } from './TextInput.svelte';
export { contrast, mix, onFill, readable } from './contrast';
